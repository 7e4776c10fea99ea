<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>Kon ‘%1’ niet openen.</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>Er is geen toepassing ingesteld om bestanden van het type %1 te openen.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>onbekend</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>De interpreter ‘%1’ op de eerste regel bestaat niet.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>De getoonde map staat niet meer op zijn pad: hij is verplaatst of vervangen.</translation>
    </message>
</context>
</TS>
