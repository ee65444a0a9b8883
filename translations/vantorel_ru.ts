<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>vantorel::Form1</name>
    <message>
        <source>Separation of the two bodies, in metres</source>
        <translation>Расстояние между двумя телами, в метрах</translation>
    </message>
    <message>
        <source>Mass of the heavier body (the primary), in kilograms</source>
        <translation>Масса более тяжёлого тела (главного), в килограммах</translation>
    </message>
    <message>
        <source>Mass of the lighter body (the secondary), in kilograms</source>
        <translation>Масса более лёгкого тела (вторичного), в килограммах</translation>
    </message>
    <message>
        <source>Distance of L1 from the secondary, in metres</source>
        <translation>Расстояние от L1 до вторичного тела, в метрах</translation>
    </message>
    <message>
        <source>L2: nothing is computed here</source>
        <translation>L2: здесь ничего не вычисляется</translation>
    </message>
    <message>
        <source>Speed of a body at L1 circling the primary, in metres per second</source>
        <translation>Орбитальная скорость тела в точке L1 вокруг главного тела, в метрах в секунду</translation>
    </message>
    <message>
        <source>The text in %1 is too large for a number.</source>
        <translation>Число в поле %1 слишком велико.</translation>
    </message>
    <message>
        <source>%1 was read as %2</source>
        <translation>%1 прочитано как %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>the readings so far, and the next</comment>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>%1 as %2</source>
        <translation>%1 — как %2</translation>
    </message>
    <message>
        <source>%1.</source>
        <comment>the end of the sentence of readings</comment>
        <translation>%1.</translation>
    </message>
    <message>
        <source>Division by zero</source>
        <translation>Деление на ноль</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Переполнение</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Недопустимый аргумент</translation>
    </message>
    <message>
        <source>L1 is %1 metres from the secondary; orbital velocity %2 metres per second.</source>
        <translation>Расстояние от L1 до вторичного тела в метрах: %1; орбитальная скорость в метрах в секунду: %2.</translation>
    </message>
</context>
<context>
    <name>vantorel::Page</name>
    <message>
        <source>Finds the inner Lagrange point L1 of two bodies and the orbital velocity there. Masses in kilograms, distances in metres, velocity in metres per second.</source>
        <comment>the line below the calculator on the web page</comment>
        <translation>Вычисляет внутреннюю точку Лагранжа L1 двух тел и орбитальную скорость в ней. Массы — в килограммах, расстояния — в метрах, скорость — в метрах в секунду.</translation>
    </message>
    <message>
        <source>Licences</source>
        <comment>a link below the calculator on the web page: the licences of the code inside the page</comment>
        <translation>Лицензии</translation>
    </message>
    <message>
        <source>Source code</source>
        <comment>a link below the calculator on the web page: the page&apos;s source code</comment>
        <translation>Исходный код</translation>
    </message>
    <message>
        <source>Loading the calculator…</source>
        <comment>below the calculator on the web page, while its code loads</comment>
        <translation>Загрузка калькулятора…</translation>
    </message>
    <message>
        <source>The calculator could not be loaded. Reload the page to try again, or use the single-file page vantorel.html.</source>
        <comment>below the calculator on the web page, when its code cannot load; Compute then does nothing</comment>
        <translation>Не удалось загрузить калькулятор. Перезагрузите страницу, чтобы попробовать снова, или используйте страницу в одном файле vantorel.html.</translation>
    </message>
    <message>
        <source>This calculator needs JavaScript. Turn it on in the browser and reload the page.</source>
        <comment>below the calculator on the web page, in a browser that runs no JavaScript</comment>
        <translation>Этому калькулятору нужен JavaScript. Включите его в браузере и перезагрузите страницу.</translation>
    </message>
</context>
</TS>
