<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nn" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>Klarte ikkje å opna «%1».</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>Inga program er vald for å opna filer av typen %1.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>ukjend</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>Tolkaren «%1» som er nemnd på første linja, finst ikkje.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>Den viste mappa er ikkje lenger på stien sin: ho er flytta eller bytt ut.</translation>
    </message>
</context>
</TS>
