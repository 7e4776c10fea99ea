<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>Nie można otworzyć „%1”.</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>Nie ustawiono aplikacji do otwierania plików typu %1.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>nieznany</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>Interpreter „%1” podany w pierwszym wierszu nie istnieje.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>Wyświetlanego folderu nie ma już w jego ścieżce: został przeniesiony lub zastąpiony.</translation>
    </message>
</context>
</TS>
