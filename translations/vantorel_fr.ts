<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>vantorel::Form1</name>
    <message>
        <source>Separation of the two bodies, in metres</source>
        <translation>Distance entre les deux corps, en mètres</translation>
    </message>
    <message>
        <source>Mass of the heavier body (the primary), in kilograms</source>
        <translation>Masse du corps le plus lourd (corps primaire), en kilogrammes</translation>
    </message>
    <message>
        <source>Mass of the lighter body (the secondary), in kilograms</source>
        <translation>Masse du corps le plus léger (corps secondaire), en kilogrammes</translation>
    </message>
    <message>
        <source>Distance of L1 from the secondary, in metres</source>
        <translation>Distance de L1 au corps secondaire, en mètres</translation>
    </message>
    <message>
        <source>L2: nothing is computed here</source>
        <translation>L2&#xa0;: rien n’est calculé ici</translation>
    </message>
    <message>
        <source>Speed of a body at L1 circling the primary, in metres per second</source>
        <translation>Vitesse orbitale d’un corps en L1 autour du corps primaire, en mètres par seconde</translation>
    </message>
    <message>
        <source>The text in %1 is too large for a number.</source>
        <translation>Le nombre saisi dans %1 est trop grand.</translation>
    </message>
    <message>
        <source>%1 was read as %2</source>
        <translation>%1 a été interprété comme %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>the readings so far, and the next</comment>
        <translation>%1 ; %2</translation>
    </message>
    <message>
        <source>%1 as %2</source>
        <translation>%1 comme %2</translation>
    </message>
    <message>
        <source>%1.</source>
        <comment>the end of the sentence of readings</comment>
        <translation>%1.</translation>
    </message>
    <message>
        <source>Division by zero</source>
        <translation>Division par zéro</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Dépassement de capacité</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Argument non valide</translation>
    </message>
    <message>
        <source>L1 is %1 metres from the secondary; orbital velocity %2 metres per second.</source>
        <translation>Distance de L1 au corps secondaire en mètres : %1 ; vitesse orbitale en mètres par seconde : %2.</translation>
    </message>
</context>
<context>
    <name>vantorel::Page</name>
    <message>
        <source>Finds the inner Lagrange point L1 of two bodies and the orbital velocity there. Masses in kilograms, distances in metres, velocity in metres per second.</source>
        <comment>the line below the calculator on the web page</comment>
        <translation>Calcule le point de Lagrange intérieur L1 de deux corps et la vitesse orbitale en ce point. Masses en kilogrammes, distances en mètres, vitesse en mètres par seconde.</translation>
    </message>
    <message>
        <source>Licences</source>
        <comment>a link below the calculator on the web page: the licences of the code inside the page</comment>
        <translation>Licences</translation>
    </message>
    <message>
        <source>Source code</source>
        <comment>a link below the calculator on the web page: the page&apos;s source code</comment>
        <translation>Code source</translation>
    </message>
    <message>
        <source>Loading the calculator…</source>
        <comment>below the calculator on the web page, while its code loads</comment>
        <translation>Chargement de la calculatrice…</translation>
    </message>
    <message>
        <source>The calculator could not be loaded. Reload the page to try again, or use the single-file page vantorel.html.</source>
        <comment>below the calculator on the web page, when its code cannot load; Compute then does nothing</comment>
        <translation>Impossible de charger la calculatrice. Rechargez la page pour réessayer, ou utilisez la page en un seul fichier vantorel.html.</translation>
    </message>
    <message>
        <source>This calculator needs JavaScript. Turn it on in the browser and reload the page.</source>
        <comment>below the calculator on the web page, in a browser that runs no JavaScript</comment>
        <translation>Cette calculatrice a besoin de JavaScript. Activez-le dans le navigateur et rechargez la page.</translation>
    </message>
</context>
</TS>
