<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>Nelze otevřít „%1“.</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>Pro otevírání souborů typu %1 není nastavena žádná aplikace.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>neznámý</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>Interpret „%1“ uvedený na prvním řádku neexistuje.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>Zobrazená složka už není na své cestě: byla přesunuta nebo nahrazena.</translation>
    </message>
</context>
</TS>
