<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>vantorel::Form1</name>
    <message>
        <source>Separation of the two bodies, in metres</source>
        <translation>Distanza tra i due corpi, in metri</translation>
    </message>
    <message>
        <source>Mass of the heavier body (the primary), in kilograms</source>
        <translation>Massa del corpo più pesante (il primario), in chilogrammi</translation>
    </message>
    <message>
        <source>Mass of the lighter body (the secondary), in kilograms</source>
        <translation>Massa del corpo più leggero (il secondario), in chilogrammi</translation>
    </message>
    <message>
        <source>Distance of L1 from the secondary, in metres</source>
        <translation>Distanza di L1 dal secondario, in metri</translation>
    </message>
    <message>
        <source>L2: nothing is computed here</source>
        <translation>L2: qui non viene calcolato nulla</translation>
    </message>
    <message>
        <source>Speed of a body at L1 circling the primary, in metres per second</source>
        <translation>Velocità orbitale di un corpo in L1 attorno al primario, in metri al secondo</translation>
    </message>
    <message>
        <source>The text in %1 is too large for a number.</source>
        <translation>Il numero in %1 è troppo grande.</translation>
    </message>
    <message>
        <source>%1 was read as %2</source>
        <translation>%1 è stato interpretato come %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>the readings so far, and the next</comment>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>%1 as %2</source>
        <translation>%1 come %2</translation>
    </message>
    <message>
        <source>%1.</source>
        <comment>the end of the sentence of readings</comment>
        <translation>%1.</translation>
    </message>
    <message>
        <source>Division by zero</source>
        <translation>Divisione per zero</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Overflow numerico</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Argomento non valido</translation>
    </message>
    <message>
        <source>L1 is %1 metres from the secondary; orbital velocity %2 metres per second.</source>
        <translation>L1 si trova a %1 metri dal secondario; la velocità orbitale è di %2 metri al secondo.</translation>
    </message>
</context>
<context>
    <name>vantorel::Page</name>
    <message>
        <source>Finds the inner Lagrange point L1 of two bodies and the orbital velocity there. Masses in kilograms, distances in metres, velocity in metres per second.</source>
        <comment>the line below the calculator on the web page</comment>
        <translation>Calcola il punto di Lagrange interno L1 di due corpi e la velocità orbitale in quel punto. Masse in chilogrammi, distanze in metri, velocità in metri al secondo.</translation>
    </message>
    <message>
        <source>Licences</source>
        <comment>a link below the calculator on the web page: the licences of the code inside the page</comment>
        <translation>Licenze</translation>
    </message>
    <message>
        <source>Source code</source>
        <comment>a link below the calculator on the web page: the page&apos;s source code</comment>
        <translation>Codice sorgente</translation>
    </message>
    <message>
        <source>Loading the calculator…</source>
        <comment>below the calculator on the web page, while its code loads</comment>
        <translation>Caricamento della calcolatrice…</translation>
    </message>
    <message>
        <source>The calculator could not be loaded. Reload the page to try again, or use the single-file page vantorel.html.</source>
        <comment>below the calculator on the web page, when its code cannot load; Compute then does nothing</comment>
        <translation>Impossibile caricare la calcolatrice. Ricarica la pagina per riprovare, oppure usa la pagina in un unico file vantorel.html.</translation>
    </message>
    <message>
        <source>This calculator needs JavaScript. Turn it on in the browser and reload the page.</source>
        <comment>below the calculator on the web page, in a browser that runs no JavaScript</comment>
        <translation>Questa calcolatrice richiede JavaScript. Attivalo nel browser e ricarica la pagina.</translation>
    </message>
</context>
</TS>
