<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl" sourcelanguage="en">
<context>
    <name>vantorel::Form1</name>
    <message>
        <source>Separation of the two bodies, in metres</source>
        <translation>Odległość między dwoma ciałami, w metrach</translation>
    </message>
    <message>
        <source>Mass of the heavier body (the primary), in kilograms</source>
        <translation>Masa cięższego ciała (głównego), w kilogramach</translation>
    </message>
    <message>
        <source>Mass of the lighter body (the secondary), in kilograms</source>
        <translation>Masa lżejszego ciała (wtórnego), w kilogramach</translation>
    </message>
    <message>
        <source>Distance of L1 from the secondary, in metres</source>
        <translation>Odległość L1 od ciała wtórnego, w metrach</translation>
    </message>
    <message>
        <source>L2: nothing is computed here</source>
        <translation>L2: tutaj nic nie jest obliczane</translation>
    </message>
    <message>
        <source>Speed of a body at L1 circling the primary, in metres per second</source>
        <translation>Prędkość orbitalna ciała w punkcie L1 wokół ciała głównego, w metrach na sekundę</translation>
    </message>
    <message>
        <source>The text in %1 is too large for a number.</source>
        <translation>Liczba w polu %1 jest zbyt duża.</translation>
    </message>
    <message>
        <source>%1 was read as %2</source>
        <translation>%1 odczytano jako %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>the readings so far, and the next</comment>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>%1 as %2</source>
        <translation>%1 jako %2</translation>
    </message>
    <message>
        <source>%1.</source>
        <comment>the end of the sentence of readings</comment>
        <translation>%1.</translation>
    </message>
    <message>
        <source>Division by zero</source>
        <translation>Dzielenie przez zero</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Przepełnienie</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Nieprawidłowy argument</translation>
    </message>
    <message>
        <source>L1 is %1 metres from the secondary; orbital velocity %2 metres per second.</source>
        <translation>Odległość L1 od ciała wtórnego w metrach: %1; prędkość orbitalna w metrach na sekundę: %2.</translation>
    </message>
</context>
<context>
    <name>vantorel::Page</name>
    <message>
        <source>Finds the inner Lagrange point L1 of two bodies and the orbital velocity there. Masses in kilograms, distances in metres, velocity in metres per second.</source>
        <comment>the line below the calculator on the web page</comment>
        <translation>Wyznacza wewnętrzny punkt Lagrange’a L1 dwóch ciał i prędkość orbitalną w tym punkcie. Masy w kilogramach, odległości w metrach, prędkość w metrach na sekundę.</translation>
    </message>
    <message>
        <source>Licences</source>
        <comment>a link below the calculator on the web page: the licences of the code inside the page</comment>
        <translation>Licencje</translation>
    </message>
    <message>
        <source>Source code</source>
        <comment>a link below the calculator on the web page: the page&apos;s source code</comment>
        <translation>Kod źródłowy</translation>
    </message>
    <message>
        <source>Loading the calculator…</source>
        <comment>below the calculator on the web page, while its code loads</comment>
        <translation>Wczytywanie kalkulatora…</translation>
    </message>
    <message>
        <source>The calculator could not be loaded. Reload the page to try again, or use the single-file page vantorel.html.</source>
        <comment>below the calculator on the web page, when its code cannot load; Compute then does nothing</comment>
        <translation>Nie udało się wczytać kalkulatora. Wczytaj stronę ponownie, aby spróbować jeszcze raz, lub użyj strony w jednym pliku vantorel.html.</translation>
    </message>
    <message>
        <source>This calculator needs JavaScript. Turn it on in the browser and reload the page.</source>
        <comment>below the calculator on the web page, in a browser that runs no JavaScript</comment>
        <translation>Ten kalkulator wymaga JavaScriptu. Włącz go w przeglądarce i wczytaj stronę ponownie.</translation>
    </message>
</context>
</TS>
