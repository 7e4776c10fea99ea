<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>Impossibile aprire «%1».</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>Nessuna applicazione è impostata per aprire i file di tipo %1.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>sconosciuto</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>L&apos;interprete «%1» indicato nella prima riga non esiste.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>La cartella mostrata non è più nel suo percorso: è stata spostata o sostituita.</translation>
    </message>
</context>
</TS>
