<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>“%1” açılamadı.</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>%1 türündeki dosyaları açmak için bir uygulama ayarlanmamış.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>bilinmeyen</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>İlk satırında belirtilen “%1” yorumlayıcısı yok.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>Gösterilen klasör artık yolunda değil: taşınmış ya da değiştirilmiş.</translation>
    </message>
</context>
</TS>
