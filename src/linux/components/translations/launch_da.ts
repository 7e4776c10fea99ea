<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="da" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>Kunne ikke åbne »%1«.</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>Der er ikke valgt noget program til at åbne filer af typen %1.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>ukendt</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>Fortolkeren »%1«, der er angivet på første linje, findes ikke.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>Den viste mappe er ikke længere på sin sti: den er flyttet eller erstattet.</translation>
    </message>
</context>
</TS>
