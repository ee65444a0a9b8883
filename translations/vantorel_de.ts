<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>vantorel::Form1</name>
    <message>
        <source>Separation of the two bodies, in metres</source>
        <translation>Abstand der beiden Körper, in Metern</translation>
    </message>
    <message>
        <source>Mass of the heavier body (the primary), in kilograms</source>
        <translation>Masse des schwereren Körpers (des Primärkörpers), in Kilogramm</translation>
    </message>
    <message>
        <source>Mass of the lighter body (the secondary), in kilograms</source>
        <translation>Masse des leichteren Körpers (des Sekundärkörpers), in Kilogramm</translation>
    </message>
    <message>
        <source>Distance of L1 from the secondary, in metres</source>
        <translation>Abstand des Punkts L1 vom Sekundärkörper, in Metern</translation>
    </message>
    <message>
        <source>L2: nothing is computed here</source>
        <translation>L2: Hier wird nichts berechnet</translation>
    </message>
    <message>
        <source>Speed of a body at L1 circling the primary, in metres per second</source>
        <translation>Bahngeschwindigkeit eines Körpers in L1 um den Primärkörper, in Metern pro Sekunde</translation>
    </message>
    <message>
        <source>The text in %1 is too large for a number.</source>
        <translation>Die Zahl in %1 ist zu groß.</translation>
    </message>
    <message>
        <source>%1 was read as %2</source>
        <translation>%1 wurde als %2 gelesen</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>the readings so far, and the next</comment>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>%1 as %2</source>
        <translation>%1 als %2</translation>
    </message>
    <message>
        <source>%1.</source>
        <comment>the end of the sentence of readings</comment>
        <translation>%1.</translation>
    </message>
    <message>
        <source>Division by zero</source>
        <translation>Division durch null</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Überlauf</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Ungültiges Argument</translation>
    </message>
    <message>
        <source>L1 is %1 metres from the secondary; orbital velocity %2 metres per second.</source>
        <translation>L1 ist %1 Meter vom Sekundärkörper entfernt; die Bahngeschwindigkeit beträgt %2 Meter pro Sekunde.</translation>
    </message>
</context>
<context>
    <name>vantorel::Page</name>
    <message>
        <source>Finds the inner Lagrange point L1 of two bodies and the orbital velocity there. Masses in kilograms, distances in metres, velocity in metres per second.</source>
        <comment>the line below the calculator on the web page</comment>
        <translation>Berechnet den inneren Lagrange-Punkt L1 zweier Körper und die Bahngeschwindigkeit dort. Massen in Kilogramm, Entfernungen in Metern, Geschwindigkeit in Metern pro Sekunde.</translation>
    </message>
    <message>
        <source>Licences</source>
        <comment>a link below the calculator on the web page: the licences of the code inside the page</comment>
        <translation>Lizenzen</translation>
    </message>
    <message>
        <source>Source code</source>
        <comment>a link below the calculator on the web page: the page&apos;s source code</comment>
        <translation>Quellcode</translation>
    </message>
    <message>
        <source>Loading the calculator…</source>
        <comment>below the calculator on the web page, while its code loads</comment>
        <translation>Der Rechner wird geladen…</translation>
    </message>
    <message>
        <source>The calculator could not be loaded. Reload the page to try again, or use the single-file page vantorel.html.</source>
        <comment>below the calculator on the web page, when its code cannot load; Compute then does nothing</comment>
        <translation>Der Rechner konnte nicht geladen werden. Laden Sie die Seite neu, um es erneut zu versuchen, oder verwenden Sie die Seite als Einzeldatei vantorel.html.</translation>
    </message>
    <message>
        <source>This calculator needs JavaScript. Turn it on in the browser and reload the page.</source>
        <comment>below the calculator on the web page, in a browser that runs no JavaScript</comment>
        <translation>Dieser Rechner benötigt JavaScript. Aktivieren Sie es im Browser und laden Sie die Seite neu.</translation>
    </message>
</context>
</TS>
