<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sv">
<context>
    <name>FilterTextTranslator</name>
    <message>
        <source>Invert</source>
        <translation>Invertera</translation>
    </message>
    <message>
        <source>&lt;b&gt;Colors&lt;/b&gt;</source>
        <translation>&lt;b&gt;Färger&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Tone &amp;amp; Light</source>
        <translation>Ton &amp;amp; ljus</translation>
    </message>
</context>
<context>
    <name>OtherContext</name>
    <message>
        <source>Boost</source>
        <translation>Fel sammanhang</translation>
    </message>
</context>
</TS>
