<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sk" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>Nepodarilo sa otvoriť „%1“.</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>Na otváranie súborov typu %1 nie je nastavená žiadna aplikácia.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>neznámy</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>Interpret „%1“ uvedený v prvom riadku neexistuje.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>Zobrazený priečinok už nie je na svojej ceste: bol presunutý alebo nahradený.</translation>
    </message>
</context>
</TS>
