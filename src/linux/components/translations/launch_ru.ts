<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>Не удалось открыть «%1».</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>Не назначено приложение для открытия файлов типа «%1».</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>неизвестный</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>Интерпретатор «%1», названный в первой строке, не существует.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>Показанной папки больше нет по её пути: её переместили или заменили.</translation>
    </message>
</context>
</TS>
