<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>vantorel::Form1</name>
    <message>
        <source>Separation of the two bodies, in metres</source>
        <translation>两个天体之间的距离，单位为米</translation>
    </message>
    <message>
        <source>Mass of the heavier body (the primary), in kilograms</source>
        <translation>较重天体（主天体）的质量，单位为千克</translation>
    </message>
    <message>
        <source>Mass of the lighter body (the secondary), in kilograms</source>
        <translation>较轻天体（次天体）的质量，单位为千克</translation>
    </message>
    <message>
        <source>Distance of L1 from the secondary, in metres</source>
        <translation>L1 到次天体的距离，单位为米</translation>
    </message>
    <message>
        <source>L2: nothing is computed here</source>
        <translation>L2：此处不进行计算</translation>
    </message>
    <message>
        <source>Speed of a body at L1 circling the primary, in metres per second</source>
        <translation>位于 L1 的物体绕主天体运行的轨道速度，单位为米每秒</translation>
    </message>
    <message>
        <source>The text in %1 is too large for a number.</source>
        <translation>%1 中的数值过大。</translation>
    </message>
    <message>
        <source>%1 was read as %2</source>
        <translation>%1 读取为 %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>the readings so far, and the next</comment>
        <translation>%1，%2</translation>
    </message>
    <message>
        <source>%1 as %2</source>
        <translation>%1 为 %2</translation>
    </message>
    <message>
        <source>%1.</source>
        <comment>the end of the sentence of readings</comment>
        <translation>%1。</translation>
    </message>
    <message>
        <source>Division by zero</source>
        <translation>除以零</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>溢出</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>无效参数</translation>
    </message>
    <message>
        <source>L1 is %1 metres from the secondary; orbital velocity %2 metres per second.</source>
        <translation>L1 距次天体 %1 米；轨道速度为每秒 %2 米。</translation>
    </message>
</context>
<context>
    <name>vantorel::Page</name>
    <message>
        <source>Finds the inner Lagrange point L1 of two bodies and the orbital velocity there. Masses in kilograms, distances in metres, velocity in metres per second.</source>
        <comment>the line below the calculator on the web page</comment>
        <translation>计算两个天体的内拉格朗日点 L1 及该处的轨道速度。质量单位为千克，距离单位为米，速度单位为米每秒。</translation>
    </message>
    <message>
        <source>Licences</source>
        <comment>a link below the calculator on the web page: the licences of the code inside the page</comment>
        <translation>许可证</translation>
    </message>
    <message>
        <source>Source code</source>
        <comment>a link below the calculator on the web page: the page&apos;s source code</comment>
        <translation>源代码</translation>
    </message>
    <message>
        <source>Loading the calculator…</source>
        <comment>below the calculator on the web page, while its code loads</comment>
        <translation>正在加载计算器…</translation>
    </message>
    <message>
        <source>The calculator could not be loaded. Reload the page to try again, or use the single-file page vantorel.html.</source>
        <comment>below the calculator on the web page, when its code cannot load; Compute then does nothing</comment>
        <translation>无法加载计算器。请重新加载页面再试，或使用单文件页面 vantorel.html。</translation>
    </message>
    <message>
        <source>This calculator needs JavaScript. Turn it on in the browser and reload the page.</source>
        <comment>below the calculator on the web page, in a browser that runs no JavaScript</comment>
        <translation>此计算器需要 JavaScript。请在浏览器中启用它，然后重新加载页面。</translation>
    </message>
</context>
</TS>
