<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>تعذّر فتح «%1».</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>لم يُعيَّن تطبيق لفتح الملفات من النوع %1.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>غير معروف</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>المفسّر «%1» المذكور في سطره الأول غير موجود.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>المجلد المعروض لم يعد في مساره: نُقل أو استُبدل.</translation>
    </message>
</context>
</TS>
