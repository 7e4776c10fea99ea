<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hu" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>„%1” nem nyitható meg.</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>Nincs beállítva alkalmazás a(z) %1 típusú fájlok megnyitásához.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>ismeretlen</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>Az első sorában megadott „%1” értelmező nem létezik.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>A megjelenített mappa már nincs az útvonalán: áthelyezték vagy lecserélték.</translation>
    </message>
</context>
</TS>
