<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="gd" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>Cha b’ urrainn dhuinn “%1” fhosgladh.</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>Cha deach aplacaid a shuidheachadh airson faidhlichean dhen t-seòrsa %1 fhosgladh.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>neo-aithnichte</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>Chan eil an t-eadar-mhìneachair “%1” a tha air a’ chiad loidhne aige ann.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>Chan eil am pasgan a chithear air a shlighe tuilleadh: chaidh a ghluasad no a chur an àite.</translation>
    </message>
</context>
</TS>
