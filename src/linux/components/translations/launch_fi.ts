<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fi" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>Kohdetta ”%1” ei voitu avata.</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>Tyypin %1 tiedostojen avaamiseen ei ole asetettu sovellusta.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>tuntematon</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>Ensimmäisellä rivillä mainittua tulkkia ”%1” ei ole olemassa.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>Näytetty kansio ei ole enää polullaan: se on siirretty tai korvattu.</translation>
    </message>
</context>
</TS>
