<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>「%1」を開けませんでした。</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>種類 %1 のファイルを開くアプリケーションが設定されていません。</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>1 行目に指定されたインタープリター「%1」は存在しません。</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>表示中のフォルダーはもうそのパスにありません。移動されたか置き換えられました。</translation>
    </message>
</context>
</TS>
