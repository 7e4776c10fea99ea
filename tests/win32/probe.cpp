// SPDX-License-Identifier: MIT
// Reads the windows of other processes for the end-to-end tests, as JSON on standard output:
//   probe dump                       every top-level window with its child controls, their
//                                    texts, list entries and selection, and the focus
//   probe send <hwnd> <msg> <w> <l>  SendMessage, prints the result
//   probe post <hwnd> <msg> <w> <l>  PostMessage
//   probe hold                       keeps a hidden window until the wineserver ends
//   probe icon <hicon>               an icon's size and pixels ("#RRGGBB", null: transparent)
//   probe start <show> <dir> <exe>   starts a program with that show command in its start-up
//                                    information, in that folder; prints its process id
//   probe font <face> <height>       the face a font of that name and height gets on the
//                                    screen, its cell height and the height of the text "0"
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// The first call only measures and the second fills a buffer of exactly that size. The length is
// passed explicitly, so no terminator is counted in n: a single "é" gives n = 2. Empty text
// returns early because WideCharToMultiByte treats a length of 0 as an error.
std::string utf8(const std::wstring& w) {
    if (w.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

// Gives a complete JSON string, quotes included. It works on the UTF-8 bytes, so characters beyond
// ASCII pass through unescaped.
std::string json(const std::wstring& w) {
    std::string out = "\"";
    for (const char c : utf8(w)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Text is cut at 1023 characters. The zeroed buffer makes a failed call come out as empty text.
std::wstring textOf(HWND w) {
    wchar_t buf[1024] = {};
    GetWindowTextW(w, buf, 1024);
    return buf;
}

std::wstring classOf(HWND w) {
    wchar_t buf[256] = {};
    GetClassNameW(w, buf, 256);
    return buf;
}

// The handle as a plain number: what dump prints can be given back to send, post or icon. A null
// handle becomes 0.
unsigned long long id(HWND w) {
    return static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(w));
}

// A message to another process's window; a window that does not answer within two seconds
// counts as giving 0.
LRESULT ask(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    // SMTO_ABORTIFHUNG gives up early on a window the system already regards as hung. The 0
    // returned here cannot be told from a real answer of 0.
    if (!SendMessageTimeoutW(w, message, wParam, lParam, SMTO_ABORTIFHUNG, 2000, &result))
        return 0;
    return static_cast<LRESULT>(result);
}

// List boxes and combo boxes answer the same questions under different message numbers, so the
// caller passes the numbers in. The result is a fragment of an object without braces, for describe
// to append. A count of 0 or an error of -1 skips the loop and gives an empty list.
std::string items(HWND w, UINT count, UINT lengthOf, UINT textOf, UINT current) {
    const LRESULT n = ask(w, count, 0, 0);
    std::string out = "\"items\":[";
    for (LRESULT i = 0; i < n; ++i) {
        const LRESULT len = ask(w, lengthOf, static_cast<WPARAM>(i), 0);
        // One more than the reported length, for the terminator the control writes. An error
        // length (-1) counts as 0, and the zero fill leaves an empty string if the text request
        // fails.
        std::wstring text(static_cast<std::size_t>(len > 0 ? len : 0) + 1, L'\0');
        ask(w, textOf, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        // Drops the terminator and any unused tail, as the reported length may exceed the real
        // one: "abc" reported as 3 has a buffer of 4 and ends with size 3.
        text.resize(std::wcslen(text.c_str()));
        out += (i ? "," : "") + json(text);
    }
    // Without a selection the control answers -1, which is printed as it is.
    out += "],\"selected\":" + std::to_string(ask(w, current, 0, 0));
    return out;
}

std::string rectOf(HWND w, HWND relativeTo) {
    RECT r;
    GetWindowRect(w, &r);
    // Turns screen coordinates into the client coordinates of relativeTo, taking the RECT as two
    // points. With a client origin at (100, 80), a left top of (108, 112) becomes (8, 32).
    if (relativeTo)
        MapWindowPoints(nullptr, relativeTo, reinterpret_cast<POINT*>(&r), 2);
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + "]";
}

// Leaves the JSON object open on purpose: dump closes it at once for a child, but first adds more
// fields and the children for a top-level window. A null parent gives the rectangle in screen
// coordinates.
std::string describe(HWND w, HWND parent) {
    const std::wstring cls = classOf(w);
    // The styles are printed as signed numbers, so one with its top bit set, such as WS_POPUP,
    // appears negative.
    std::string out = "{\"hwnd\":" + std::to_string(id(w)) + ",\"class\":" + json(cls) +
                      ",\"text\":" + json(textOf(w)) + ",\"rect\":" + rectOf(w, parent) +
                      ",\"visible\":" + (IsWindowVisible(w) ? "true" : "false") +
                      ",\"enabled\":" + (IsWindowEnabled(w) ? "true" : "false") +
                      ",\"style\":" + std::to_string(GetWindowLongW(w, GWL_STYLE)) +
                      ",\"exstyle\":" + std::to_string(GetWindowLongW(w, GWL_EXSTYLE)) +
                      ",\"id\":" + std::to_string(GetDlgCtrlID(w));
    // Window class names do not depend on case, hence the comparison without it. Only these two
    // exact classes get items, selected and row, where row is the height of entry 0.
    if (_wcsicmp(cls.c_str(), L"ListBox") == 0)
        out += "," + items(w, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT, LB_GETCURSEL) +
               ",\"row\":" + std::to_string(ask(w, LB_GETITEMHEIGHT, 0, 0));
    else if (_wcsicmp(cls.c_str(), L"ComboBox") == 0)
        out += "," + items(w, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_GETCURSEL) +
               ",\"row\":" + std::to_string(ask(w, CB_GETITEMHEIGHT, 0, 0));
    return out;
}

// Only collects the handle; the windows are questioned after the enumeration has ended. Returning
// TRUE keeps the enumeration going.
BOOL CALLBACK child(HWND w, LPARAM data) {
    auto* list = reinterpret_cast<std::vector<HWND>*>(data);
    list->push_back(w);
    return TRUE;
}

BOOL CALLBACK topLevel(HWND w, LPARAM data) {
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(w);
    return TRUE;
}

int dump() {
    std::vector<HWND> tops;
    EnumWindows(topLevel, reinterpret_cast<LPARAM>(&tops));
    std::string out = "[";
    bool first = true;
    for (const HWND w : tops) {
        DWORD pid = 0;
        const DWORD thread = GetWindowThreadProcessId(w, &pid);
        GUITHREADINFO gui = {};
        // GetGUIThreadInfo fails unless cbSize is set. The structure starts zeroed, so after a
        // failure focus and active are printed as 0.
        gui.cbSize = sizeof gui;
        GetGUIThreadInfo(thread, &gui);
        // A client rectangle starts at (0, 0), so right and bottom are its width and height.
        RECT client = {};
        GetClientRect(w, &client);
        std::string entry = describe(w, nullptr);
        // Focus and active belong to the thread that owns the window, so two windows of one thread
        // report the same values. The icon values are handles that the icon command accepts.
        entry += ",\"pid\":" + std::to_string(pid) +
                 ",\"owner\":" + std::to_string(id(GetWindow(w, GW_OWNER))) +
                 ",\"focus\":" + std::to_string(id(gui.hwndFocus)) +
                 ",\"active\":" + std::to_string(id(gui.hwndActive)) +
                 ",\"iconic\":" + (IsIconic(w) ? "true" : "false") +
                 ",\"zoomed\":" + (IsZoomed(w) ? "true" : "false") +
                 ",\"foreground\":" + (GetForegroundWindow() == w ? "true" : "false") +
                 ",\"icon_big\":" + std::to_string(ask(w, WM_GETICON, ICON_BIG, 0)) +
                 ",\"icon_small\":" + std::to_string(ask(w, WM_GETICON, ICON_SMALL, 0)) +
                 ",\"class_icon\":" + std::to_string(GetClassLongPtrW(w, GCLP_HICON)) +
                 ",\"client\":[" + std::to_string(client.right) + "," +
                 std::to_string(client.bottom) + "],\"children\":[";
        std::vector<HWND> kids;
        // This visits grandchildren too, so children is a flat list, with each rectangle relative
        // to the top-level window and not to the direct parent.
        EnumChildWindows(w, child, reinterpret_cast<LPARAM>(&kids));
        for (std::size_t i = 0; i < kids.size(); ++i)
            entry += (i ? "," : "") + describe(kids[i], w) + "}";
        entry += "]}";
        out += (first ? "" : ",\n") + entry;
        first = false;
    }
    out += "]\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

// Base 0 reads "0x111" as hexadecimal, "273" as decimal and "010" as octal 8. "-1" wraps to all
// bits set, which serves for parameters of -1; text that is no number gives 0.
unsigned long long number(const wchar_t* s) {
    return std::wcstoull(s, nullptr, 0);
}

// The pixels of a bitmap as 32-bit rows, top-down.
std::vector<DWORD> bits(HBITMAP bitmap, int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height asks for the top row first; a positive one would give the rows bottom-up.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, so pixel (x, y) is at y * width + x. A one-bit mask is
    // expanded to black or white pixels.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> out(static_cast<std::size_t>(width * height));
    const HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), out.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    return out;
}

int icon(HICON handle) {
    ICONINFO info = {};
    // GetIconInfo creates new bitmaps that the caller owns, which is why both are deleted at the
    // end.
    if (!GetIconInfo(handle, &info)) {
        std::puts("null");
        return 1;
    }
    BITMAP mask = {};
    GetObjectW(info.hbmMask, sizeof mask, &mask);
    // An icon without a colour bitmap keeps two masks stacked in one, so a 32 by 64 bitmap means
    // an icon 32 high.
    const int width = mask.bmWidth, height = info.hbmColor ? mask.bmHeight : mask.bmHeight / 2;
    const std::vector<DWORD> masks = bits(info.hbmMask, width, height);
    const std::vector<DWORD> colours =
        info.hbmColor ? bits(info.hbmColor, width, height) : std::vector<DWORD>(masks.size());
    std::string out = "{\"width\":" + std::to_string(width) +
                      ",\"height\":" + std::to_string(height) + ",\"pixels\":[";
    for (int y = 0; y < height; ++y) {
        out += y ? ",[" : "[";
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x);
            const DWORD c = colours[i];
            // Transparent where the mask is set (and, for an image with alpha, where alpha is 0).
            const bool clear = (masks[i] & 0xFFFFFF) != 0;
            char buf[16];
            // The pixel holds red, green and blue from high to low: 0x00FF8000 becomes "#FF8000".
            // The quotes are part of buf, because a transparent pixel is a bare null.
            std::snprintf(buf, sizeof buf, "\"#%02lX%02lX%02lX\"", (c >> 16) & 0xFF,
                          (c >> 8) & 0xFF, c & 0xFF);
            out += (x ? "," : "") + std::string(clear ? "null" : buf);
        }
        out += "]";
    }
    out += "]}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return 0;
}

int start(int show, const wchar_t* folder, const wchar_t* exe) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // Without this flag wShowWindow is ignored.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show);
    PROCESS_INFORMATION process = {};
    // The quotes keep a path with spaces as one argument. The string is not const because
    // CreateProcessW may write to the command line.
    std::wstring command = L"\"" + std::wstring(exe) + L"\"";
    if (!CreateProcessW(exe, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup,
                        &process))
        return 1;
    std::printf("%lu\n", process.dwProcessId);
    // Closing the handles does not end the new process; the probe exits without waiting for it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}

// Made and measured the way a form makes and measures its font.
int font(const wchar_t* face, int height) {
    // A negative height asks for a character height, a positive one for a cell height that
    // includes the internal leading.
    const HFONT f = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, face);
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(screen, f);
    wchar_t chosen[LF_FACESIZE] = {};
    // The face the system actually chose, which can differ from the one asked for.
    GetTextFaceW(screen, LF_FACESIZE, chosen);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(screen, &metrics);
    SIZE zero = {};
    GetTextExtentPoint32W(screen, L"0", 1, &zero);
    // The font must be out of the device context before it is deleted.
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    DeleteObject(f);
    std::printf("{\"face\":%s,\"cell\":%ld,\"zero\":%ld}\n", json(chosen).c_str(), metrics.tmHeight,
                zero.cy);
    return 0;
}

}  // namespace

// A command runs only if both its word and its argument count match; anything else ends in the
// usage text and exit code 2.
int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wcscmp(argv[1], L"hold") == 0) {
        // A window that stays: Wine's desktop process then never ends between two tests (a new
        // one would inherit the output of whoever needs it next).
        CreateWindowExW(0, L"STATIC", L"launch-test-hold", 0, 0, 0, 0, 0, nullptr, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
        // GetMessageW gives 0 on WM_QUIT and -1 on an error; the test for more than 0 ends the
        // loop on both.
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
        return 0;
    }
    if (argc == 2 && std::wcscmp(argv[1], L"dump") == 0)
        return dump();
    // The height is read as signed decimal, so negative heights can be passed.
    if (argc == 4 && std::wcscmp(argv[1], L"font") == 0)
        return font(argv[2], static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
    if (argc == 6 && (std::wcscmp(argv[1], L"send") == 0 || std::wcscmp(argv[1], L"post") == 0)) {
        const HWND w = reinterpret_cast<HWND>(static_cast<UINT_PTR>(number(argv[2])));
        const auto msg = static_cast<UINT>(number(argv[3]));
        const auto wp = static_cast<WPARAM>(number(argv[4]));
        const auto lp = static_cast<LPARAM>(number(argv[5]));
        // The first letter is enough, as only "send" and "post" get here.
        if (argv[1][0] == L's') {
            DWORD_PTR result = 0;
            // Waits up to 60 seconds, far longer than ask does, and prints -1 if the call fails or
            // times out. A real result of -1 looks the same.
            const LRESULT ok = SendMessageTimeoutW(w, msg, wp, lp, SMTO_NORMAL, 60000, &result);
            std::printf("%lld\n", ok ? static_cast<long long>(result) : -1LL);
        } else {
            // Prints 1 once the message is queued, without waiting for it to be handled. The exit
            // code is 0 either way, so callers must read the output.
            std::printf("%d\n", PostMessageW(w, msg, wp, lp) ? 1 : 0);
        }
        return 0;
    }
    if (argc == 3 && std::wcscmp(argv[1], L"icon") == 0)
        return icon(reinterpret_cast<HICON>(static_cast<UINT_PTR>(number(argv[2]))));
    if (argc == 5 && std::wcscmp(argv[1], L"start") == 0)
        return start(static_cast<int>(number(argv[2])), argv[3], argv[4]);
    std::fputs(
        "usage: probe dump | send|post <hwnd> <msg> <wparam> <lparam> | font <face> "
        "<height> | icon <hicon> | start <show> <dir> <exe>\n",
        stderr);
    return 2;
}
