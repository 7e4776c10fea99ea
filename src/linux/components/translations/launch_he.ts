<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="he" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>לא ניתן לפתוח את „%1”.</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>לא הוגדר יישום לפתיחת קבצים מסוג %1.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>לא ידוע</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>המפרש „%1” שצוין בשורה הראשונה אינו קיים.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>התיקייה המוצגת כבר אינה בנתיב שלה: היא הועברה או הוחלפה.</translation>
    </message>
</context>
</TS>
