<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>無法開啟「%1」。</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>未設定用來開啟 %1 類型檔案的應用程式。</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>第一行指定的直譯器「%1」不存在。</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>顯示的資料夾已不在其路徑上：它已被移動或取代。</translation>
    </message>
</context>
</TS>
