<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>„%1“ konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>Für Dateien des Typs %1 ist keine Anwendung zum Öffnen festgelegt.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>Der in der ersten Zeile genannte Interpreter „%1“ existiert nicht.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>Der angezeigte Ordner ist nicht mehr unter seinem Pfad: Er wurde verschoben oder ersetzt.</translation>
    </message>
</context>
</TS>
