<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>Impossible d&apos;ouvrir « %1 ».</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>Aucune application n&apos;est définie pour ouvrir les fichiers de type %1.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>inconnu</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>L&apos;interpréteur « %1 » indiqué sur sa première ligne n&apos;existe pas.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>Le dossier affiché n&apos;est plus à son emplacement : il a été déplacé ou remplacé.</translation>
    </message>
</context>
</TS>
