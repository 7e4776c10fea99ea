<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>باز کردن «%1» ممکن نشد.</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>هیچ برنامه‌ای برای باز کردن پرونده‌های نوع %1 تعیین نشده است.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>ناشناخته</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>مفسر «%1» که در خط اول آن آمده وجود ندارد.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>پوشهٔ نمایش‌داده‌شده دیگر در مسیر خود نیست: جابه‌جا یا جایگزین شده است.</translation>
    </message>
</context>
</TS>
