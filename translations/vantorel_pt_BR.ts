<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>vantorel::Form1</name>
    <message>
        <source>Separation of the two bodies, in metres</source>
        <translation>Distância entre os dois corpos, em metros</translation>
    </message>
    <message>
        <source>Mass of the heavier body (the primary), in kilograms</source>
        <translation>Massa do corpo mais pesado (o primário), em quilogramas</translation>
    </message>
    <message>
        <source>Mass of the lighter body (the secondary), in kilograms</source>
        <translation>Massa do corpo mais leve (o secundário), em quilogramas</translation>
    </message>
    <message>
        <source>Distance of L1 from the secondary, in metres</source>
        <translation>Distância de L1 ao secundário, em metros</translation>
    </message>
    <message>
        <source>L2: nothing is computed here</source>
        <translation>L2: nada é calculado aqui</translation>
    </message>
    <message>
        <source>Speed of a body at L1 circling the primary, in metres per second</source>
        <translation>Velocidade orbital de um corpo em L1 ao redor do primário, em metros por segundo</translation>
    </message>
    <message>
        <source>The text in %1 is too large for a number.</source>
        <translation>O número em %1 é grande demais.</translation>
    </message>
    <message>
        <source>%1 was read as %2</source>
        <translation>%1 foi interpretado como %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>the readings so far, and the next</comment>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>%1 as %2</source>
        <translation>%1 como %2</translation>
    </message>
    <message>
        <source>%1.</source>
        <comment>the end of the sentence of readings</comment>
        <translation>%1.</translation>
    </message>
    <message>
        <source>Division by zero</source>
        <translation>Divisão por zero</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Estouro numérico</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Argumento inválido</translation>
    </message>
    <message>
        <source>L1 is %1 metres from the secondary; orbital velocity %2 metres per second.</source>
        <translation>L1 está a %1 metros do secundário; a velocidade orbital é de %2 metros por segundo.</translation>
    </message>
</context>
<context>
    <name>vantorel::Page</name>
    <message>
        <source>Finds the inner Lagrange point L1 of two bodies and the orbital velocity there. Masses in kilograms, distances in metres, velocity in metres per second.</source>
        <comment>the line below the calculator on the web page</comment>
        <translation>Calcula o ponto de Lagrange interno L1 de dois corpos e a velocidade orbital nesse ponto. Massas em quilogramas, distâncias em metros e velocidade em metros por segundo.</translation>
    </message>
    <message>
        <source>Licences</source>
        <comment>a link below the calculator on the web page: the licences of the code inside the page</comment>
        <translation>Licenças</translation>
    </message>
    <message>
        <source>Source code</source>
        <comment>a link below the calculator on the web page: the page&apos;s source code</comment>
        <translation>Código-fonte</translation>
    </message>
    <message>
        <source>Loading the calculator…</source>
        <comment>below the calculator on the web page, while its code loads</comment>
        <translation>Carregando a calculadora…</translation>
    </message>
    <message>
        <source>The calculator could not be loaded. Reload the page to try again, or use the single-file page vantorel.html.</source>
        <comment>below the calculator on the web page, when its code cannot load; Compute then does nothing</comment>
        <translation>Não foi possível carregar a calculadora. Recarregue a página para tentar de novo, ou use a página em arquivo único vantorel.html.</translation>
    </message>
    <message>
        <source>This calculator needs JavaScript. Turn it on in the browser and reload the page.</source>
        <comment>below the calculator on the web page, in a browser that runs no JavaScript</comment>
        <translation>Esta calculadora precisa de JavaScript. Ative-o no navegador e recarregue a página.</translation>
    </message>
</context>
</TS>
