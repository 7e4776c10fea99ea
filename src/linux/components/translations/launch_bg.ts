<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>„%1“ не може да бъде отворен.</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>Няма зададено приложение за отваряне на файлове от тип %1.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>неизвестен</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>Интерпретаторът „%1“, посочен на първия му ред, не съществува.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>Показаната папка вече не е на пътя си: преместена е или е заменена.</translation>
    </message>
</context>
</TS>
