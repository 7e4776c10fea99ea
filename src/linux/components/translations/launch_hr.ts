<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hr" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>Nije moguće otvoriti „%1”.</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>Nije postavljena aplikacija za otvaranje datoteka vrste %1.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>nepoznato</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>Interpreter „%1” naveden u prvom retku ne postoji.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>Prikazana mapa više nije na svojoj putanji: premještena je ili zamijenjena.</translation>
    </message>
</context>
</TS>
