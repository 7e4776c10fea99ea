<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>Не вдалося відкрити «%1».</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>Не призначено програми для відкриття файлів типу %1.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>невідомий</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>Інтерпретатора «%1», названого в першому рядку, не існує.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>Показаної теки більше немає за її шляхом: її переміщено або замінено.</translation>
    </message>
</context>
</TS>
