<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="lv" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>Neizdevās atvērt “%1”.</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>Nav iestatīta lietotne %1 tipa datņu atvēršanai.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>nezināms</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>Pirmajā rindā norādītais interpretators “%1” neeksistē.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>Parādītā mape vairs neatrodas savā ceļā: tā ir pārvietota vai aizstāta.</translation>
    </message>
</context>
</TS>
