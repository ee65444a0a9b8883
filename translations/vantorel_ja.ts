<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>vantorel::Form1</name>
    <message>
        <source>Separation of the two bodies, in metres</source>
        <translation>2 つの天体の間の距離（単位：メートル）</translation>
    </message>
    <message>
        <source>Mass of the heavier body (the primary), in kilograms</source>
        <translation>重い方の天体（主天体）の質量（単位：キログラム）</translation>
    </message>
    <message>
        <source>Mass of the lighter body (the secondary), in kilograms</source>
        <translation>軽い方の天体（副天体）の質量（単位：キログラム）</translation>
    </message>
    <message>
        <source>Distance of L1 from the secondary, in metres</source>
        <translation>副天体から L1 までの距離（単位：メートル）</translation>
    </message>
    <message>
        <source>L2: nothing is computed here</source>
        <translation>L2：ここでは何も計算されません</translation>
    </message>
    <message>
        <source>Speed of a body at L1 circling the primary, in metres per second</source>
        <translation>L1 にある物体が主天体を周回する軌道速度（単位：メートル毎秒）</translation>
    </message>
    <message>
        <source>The text in %1 is too large for a number.</source>
        <translation>%1 の数値が大きすぎます。</translation>
    </message>
    <message>
        <source>%1 was read as %2</source>
        <translation>%1 は %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>the readings so far, and the next</comment>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>%1 as %2</source>
        <translation>%1 は %2</translation>
    </message>
    <message>
        <source>%1.</source>
        <comment>the end of the sentence of readings</comment>
        <translation>%1 として読み取られました。</translation>
    </message>
    <message>
        <source>Division by zero</source>
        <translation>ゼロ除算</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>オーバーフロー</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>無効な引数</translation>
    </message>
    <message>
        <source>L1 is %1 metres from the secondary; orbital velocity %2 metres per second.</source>
        <translation>L1 は副天体から %1 メートル、軌道速度は毎秒 %2 メートルです。</translation>
    </message>
</context>
<context>
    <name>vantorel::Page</name>
    <message>
        <source>Finds the inner Lagrange point L1 of two bodies and the orbital velocity there. Masses in kilograms, distances in metres, velocity in metres per second.</source>
        <comment>the line below the calculator on the web page</comment>
        <translation>2 つの天体の内側のラグランジュ点 L1 と、そこでの軌道速度を求めます。質量の単位はキログラム、距離はメートル、速度はメートル毎秒です。</translation>
    </message>
    <message>
        <source>Licences</source>
        <comment>a link below the calculator on the web page: the licences of the code inside the page</comment>
        <translation>ライセンス</translation>
    </message>
    <message>
        <source>Source code</source>
        <comment>a link below the calculator on the web page: the page&apos;s source code</comment>
        <translation>ソースコード</translation>
    </message>
    <message>
        <source>Loading the calculator…</source>
        <comment>below the calculator on the web page, while its code loads</comment>
        <translation>計算機を読み込んでいます…</translation>
    </message>
    <message>
        <source>The calculator could not be loaded. Reload the page to try again, or use the single-file page vantorel.html.</source>
        <comment>below the calculator on the web page, when its code cannot load; Compute then does nothing</comment>
        <translation>計算機を読み込めませんでした。ページを再読み込みしてもう一度お試しいただくか、単一ファイル版のページ vantorel.html をお使いください。</translation>
    </message>
    <message>
        <source>This calculator needs JavaScript. Turn it on in the browser and reload the page.</source>
        <comment>below the calculator on the web page, in a browser that runs no JavaScript</comment>
        <translation>この計算機には JavaScript が必要です。ブラウザーで有効にしてから、ページを再読み込みしてください。</translation>
    </message>
</context>
</TS>
