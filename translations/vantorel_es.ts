<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>vantorel::Form1</name>
    <message>
        <source>Separation of the two bodies, in metres</source>
        <translation>Separación entre los dos cuerpos, en metros</translation>
    </message>
    <message>
        <source>Mass of the heavier body (the primary), in kilograms</source>
        <translation>Masa del cuerpo más pesado (el primario), en kilogramos</translation>
    </message>
    <message>
        <source>Mass of the lighter body (the secondary), in kilograms</source>
        <translation>Masa del cuerpo más ligero (el secundario), en kilogramos</translation>
    </message>
    <message>
        <source>Distance of L1 from the secondary, in metres</source>
        <translation>Distancia de L1 al secundario, en metros</translation>
    </message>
    <message>
        <source>L2: nothing is computed here</source>
        <translation>L2: aquí no se calcula nada</translation>
    </message>
    <message>
        <source>Speed of a body at L1 circling the primary, in metres per second</source>
        <translation>Velocidad orbital de un cuerpo en L1 alrededor del primario, en metros por segundo</translation>
    </message>
    <message>
        <source>The text in %1 is too large for a number.</source>
        <translation>El número introducido en %1 es demasiado grande.</translation>
    </message>
    <message>
        <source>%1 was read as %2</source>
        <translation>%1 se interpretó como %2</translation>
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
        <translation>División por cero</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Desbordamiento</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Argumento no válido</translation>
    </message>
    <message>
        <source>L1 is %1 metres from the secondary; orbital velocity %2 metres per second.</source>
        <translation>L1 está a %1 metros del secundario; la velocidad orbital es de %2 metros por segundo.</translation>
    </message>
</context>
<context>
    <name>vantorel::Page</name>
    <message>
        <source>Finds the inner Lagrange point L1 of two bodies and the orbital velocity there. Masses in kilograms, distances in metres, velocity in metres per second.</source>
        <comment>the line below the calculator on the web page</comment>
        <translation>Calcula el punto de Lagrange interior L1 de dos cuerpos y la velocidad orbital en ese punto. Masas en kilogramos, distancias en metros y velocidad en metros por segundo.</translation>
    </message>
    <message>
        <source>Licences</source>
        <comment>a link below the calculator on the web page: the licences of the code inside the page</comment>
        <translation>Licencias</translation>
    </message>
    <message>
        <source>Source code</source>
        <comment>a link below the calculator on the web page: the page&apos;s source code</comment>
        <translation>Código fuente</translation>
    </message>
    <message>
        <source>Loading the calculator…</source>
        <comment>below the calculator on the web page, while its code loads</comment>
        <translation>Cargando la calculadora…</translation>
    </message>
    <message>
        <source>The calculator could not be loaded. Reload the page to try again, or use the single-file page vantorel.html.</source>
        <comment>below the calculator on the web page, when its code cannot load; Compute then does nothing</comment>
        <translation>No se pudo cargar la calculadora. Vuelva a cargar la página para intentarlo de nuevo, o use la página de un solo archivo vantorel.html.</translation>
    </message>
    <message>
        <source>This calculator needs JavaScript. Turn it on in the browser and reload the page.</source>
        <comment>below the calculator on the web page, in a browser that runs no JavaScript</comment>
        <translation>Esta calculadora necesita JavaScript. Actívelo en el navegador y vuelva a cargar la página.</translation>
    </message>
</context>
</TS>
