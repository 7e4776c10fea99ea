<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>Não foi possível abrir “%1”.</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>Nenhum aplicativo está definido para abrir arquivos do tipo %1.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>desconhecido</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>O interpretador “%1” indicado na primeira linha não existe.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>A pasta exibida não está mais em seu caminho: foi movida ou substituída.</translation>
    </message>
</context>
</TS>
