<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko" sourcelanguage="en">
<context>
    <name>sys::Shell</name>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>&quot;%1&quot;을(를) 열 수 없습니다.</translation>
    </message>
    <message>
        <source>No application is set to open files of the type %1.</source>
        <translation>%1 형식의 파일을 열 응용 프로그램이 설정되어 있지 않습니다.</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>알 수 없음</translation>
    </message>
    <message>
        <source>The interpreter &quot;%1&quot; named on its first line does not exist.</source>
        <translation>첫 줄에 지정된 인터프리터 &quot;%1&quot;이(가) 없습니다.</translation>
    </message>
    <message>
        <source>The folder on show is no longer at its path: it was moved or replaced.</source>
        <translation>표시된 폴더가 더 이상 해당 경로에 없습니다. 이동되었거나 교체되었습니다.</translation>
    </message>
</context>
</TS>
