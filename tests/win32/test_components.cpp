// SPDX-License-Identifier: MIT
// The Win32 components in-process on real folders: a form built from a definition, handlers
// bound by name, and the chained browsing controls.
#include <windows.h>
#undef MessageBox

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "application.h"
#include "button.h"
#include "directorylistbox.h"
#include "drivecombobox.h"
#include "filelistbox.h"
#include "folders.h"
#include "form.h"
#include "glyphs.h"
#include "text.h"

// The shared pictures of the glyphs: XPM files are C source.
namespace xpm {
#include "drive-fixed.xpm"
#include "drive-optical.xpm"
#include "drive-ram.xpm"
#include "drive-remote.xpm"
#include "drive-removable.xpm"
#include "folder-closed.xpm"
#include "folder-current.xpm"
#include "folder-open.xpm"
}  // namespace xpm

namespace fs = std::filesystem;

namespace {

// The window of the program in small: the four controls chained, one handler.
class TTestForm : public TForm {
  public:
    explicit TTestForm(TComponent* Owner, const char* clickHandler = "Button1Click")
        : TForm(Owner) {
        Publish("Button1Click", &TTestForm::Button1Click);
        SetName("TestForm");
        SetProperty("ClassName", "TTestForm");
        SetProperty("Caption", "test");
        Drives = new TDriveComboBox(this);  // owned by the form
        Drives->SetName("Drives");
        Drives->SetBounds(8, 8, 193, 19);
        Drives->SetProperty("DirList", "Folders");
        Folders = new TDirectoryListBox(this);
        Folders->SetName("Folders");
        Folders->SetBounds(8, 32, 193, 137);
        Folders->SetProperty("FileList", "Files");
        Files = new TFileListBox(this);
        Files->SetName("Files");
        Files->SetBounds(224, 8, 353, 161);
        Run = new TButton(this);
        Run->SetName("Run");
        Run->SetBounds(144, 216, 153, 41);
        Run->SetProperty("OnClick", clickHandler);
        SetTabOrder({Drives, Folders, Files, Run});
        Loaded();
    }
    void Button1Click(TObject* /*Sender*/) { ++clicks; }

    TDriveComboBox* Drives;
    TDirectoryListBox* Folders;
    TFileListBox* Files;
    TButton* Run;
    int clicks = 0;
};

class TMissingHandlerForm : public TTestForm {
  public:
    explicit TMissingHandlerForm(TComponent* Owner) : TTestForm(Owner, "NoSuchHandler") {}
};

class Components : public ::testing::Test {
  protected:
    // A folder of its own for each test: the first application of the process sends the read
    // of its start folder ahead, and a later test's read of the same path would take that answer,
    // read while the folder of the test before was being removed or made.
    void SetUp() override {
        static int made = 0;
        root_ = fs::temp_directory_path() /
                ("launch-components-" + std::to_string(GetCurrentProcessId()) + "-" +
                 std::to_string(made++));
        fs::create_directories(root_ / "inner");
        for (const char* name : {"b.txt", "A.doc", "inner\\x.txt"})
            std::ofstream(root_ / name) << "x";
        sys::setCurrentFolder(sys::narrow(root_.wstring()));
    }
    void TearDown() override {
        sys::setCurrentFolder("C:\\");
        fs::remove_all(root_);
    }
    std::string path(const char* name = nullptr) const {
        return sys::narrow((name ? root_ / name : root_).wstring());
    }
    fs::path root_;
};

TEST_F(Components, AFormWithAMissingHandlerIsNotBuilt) {
    TApplication application;
    TMissingHandlerForm* form = nullptr;
    EXPECT_THROW(application.CreateForm(form), std::runtime_error);
    EXPECT_EQ(form, nullptr);
    EXPECT_TRUE(application.Components().empty());
    EXPECT_EQ(application.MainForm(), nullptr);
}

TEST_F(Components, TheChainedControlsFollowTheFolder) {
    TApplication application;
    TTestForm* form = nullptr;
    application.CreateForm(form);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(application.MainForm(), form);

    // The start folder, listed sorted without regard to case, nothing selected.
    EXPECT_EQ(form->Files->Items(), (std::vector<std::string>{"A.doc", "b.txt"}));
    EXPECT_EQ(form->Files->FileName(), "");
    SendMessageW(form->Files->Handle(), LB_SETCURSEL, 1, 0);
    EXPECT_EQ(form->Files->FileName(), path("b.txt"));
    form->Run->Click();
    EXPECT_EQ(form->clicks, 1);

    // Into the subfolder: the process, the folder list and the file list follow; the selection
    // is gone.
    form->Folders->SetDirectory(path("inner"));
    EXPECT_EQ(sys::lowerText(sys::currentFolder()), sys::lowerText(path("inner")));
    EXPECT_EQ(form->Files->Items(), (std::vector<std::string>{"x.txt"}));
    EXPECT_EQ(form->Files->FileName(), "");
    EXPECT_EQ(form->Folders->Texts().back(), "inner");

    // A folder that cannot be entered raises and changes nothing.
    EXPECT_THROW(form->Folders->SetDirectory(path("missing")), std::exception);
    EXPECT_EQ(sys::lowerText(sys::currentFolder()), sys::lowerText(path("inner")));
    EXPECT_EQ(form->Files->Items(), (std::vector<std::string>{"x.txt"}));
    EXPECT_EQ(sys::lowerText(form->Folders->Directory()), sys::lowerText(path("inner")));

    // Up again through the path entry of the parent folder.
    const auto& entries = form->Folders->Items();
    form->Folders->SetDirectory(entries.pathOf(entries.currentIndex() - 1));
    EXPECT_EQ(form->Files->Items(), (std::vector<std::string>{"A.doc", "b.txt"}));

    // Another drive and back: the drive's own current folder again.
    const char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(path()[0])));
    const char other = drive == 'z' ? 'c' : 'z';
    form->Drives->SetDrive(other);
    EXPECT_EQ(std::tolower(static_cast<unsigned char>(sys::currentFolder()[0])), other);
    form->Drives->SetDrive(drive);
    EXPECT_EQ(sys::lowerText(form->Files->Directory()), sys::lowerText(path()));
    EXPECT_EQ(form->Drives->Drive(), drive);
}

// The height of "0" and the cell height of the form's font at a character height.
std::pair<int, int> measureFont(int pixels) {
    const HFONT font = CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                   DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                   DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    SIZE zero = {};
    GetTextExtentPoint32W(dc, L"0", 1, &zero);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return {static_cast<int>(zero.cy), static_cast<int>(metrics.tmHeight)};
}

int scaled(int value, int zero) {
    return zero == 13 ? value : (value * zero + 6) / 13;
}

// Moved to a monitor of another resolution (WM_DPICHANGED), the form scales again by the same
// rule, from the designed layout each time: font by dpi/96, then layout by the measured "0".
TEST_F(Components, AnotherResolutionScalesTheFormAgain) {
    TApplication application;
    TTestForm* form = nullptr;
    application.CreateForm(form);
    ASSERT_NE(form, nullptr);
    for (const unsigned dpi : {144u, 120u, 96u, 144u}) {
        SCOPED_TRACE(dpi);
        RECT suggested = {100, 80, 900, 700};
        SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        const auto [zero, cell] = measureFont(static_cast<int>((11 * dpi + 48) / 96));
        EXPECT_EQ(SendMessageW(form->Files->Handle(), LB_GETITEMHEIGHT, 0, 0), cell);
        EXPECT_EQ(SendMessageW(form->Folders->Handle(), LB_GETITEMHEIGHT, 0, 0),
                  std::max(cell, 16));
        EXPECT_EQ(SendMessageW(form->Drives->Handle(), CB_GETITEMHEIGHT, 0, 0), std::max(cell, 11));
        RECT client = {};
        GetClientRect(form->Handle(), &client);
        EXPECT_EQ(client.right, scaled(600, zero));
        EXPECT_EQ(client.bottom, scaled(500, zero));
        RECT files = {};
        GetWindowRect(form->Files->Handle(), &files);
        MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<POINT*>(&files), 2);
        EXPECT_EQ(files.left, scaled(224, zero));
        EXPECT_EQ(files.bottom, scaled(169, zero));
        RECT window = {};
        GetWindowRect(form->Handle(), &window);
        EXPECT_EQ(window.left, 100);
        EXPECT_EQ(window.top, 80);
    }
}

// A character beyond the basic plane comes as two WM_CHAR code units: the pair reaches the
// prefix search as one character; a half alone selects nothing.
TEST_F(Components, TypedSurrogatePairsAreOneCharacter) {
    std::ofstream(root_ / L"\U0001F600 smile.txt") << "x";
    std::ofstream(root_ / L"\U0001F601 grin.txt") << "x";
    TApplication application;
    TTestForm* form = nullptr;
    application.CreateForm(form);
    ASSERT_NE(form, nullptr);
    const HWND files = form->Files->Handle();
    const auto selected = [&] {
        const LRESULT i = SendMessageW(files, LB_GETCURSEL, 0, 0);
        return i < 0 ? std::string() : form->Files->Items()[static_cast<std::size_t>(i)];
    };
    SendMessageW(files, WM_CHAR, 0xDC00, 0);  // a low half alone
    EXPECT_EQ(selected(), "");
    SendMessageW(files, WM_CHAR, 0xD83D, 0);
    EXPECT_EQ(selected(), "");  // half of a pair: nothing yet
    SendMessageW(files, WM_CHAR, 0xDE01, 0);
    EXPECT_EQ(selected(), "\xf0\x9f\x98\x81 grin.txt");
}

// Names are drawn by the core's rule: a right-to-left override or a zero-width space in a name
// shows as its code, and cannot reorder or hide in what the list shows.
TEST_F(Components, NamesAreDrawnWithTheirInvisibleCharactersShown) {
    std::ofstream(root_ / L"evil\u202Etxt.exe") << "x";
    std::ofstream(root_ / L"in\u200Bvoice.pdf") << "x";
    TApplication application;
    TTestForm* form = nullptr;
    application.CreateForm(form);
    ASSERT_NE(form, nullptr);
    std::vector<std::wstring> drawn;
    const HWND list = form->Files->Handle();
    const auto count = static_cast<WPARAM>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (WPARAM i = 0; i < count; ++i) {
        std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)), L'\0');
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        drawn.push_back(text);
    }
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), L"evil\\u202etxt.exe"), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), L"in\\u200bvoice.pdf"), drawn.end());
    for (const std::wstring& t : drawn) EXPECT_EQ(t.find(L'\u202E'), std::wstring::npos);
}

// Each glyph the controls draw is its shared picture, pixel for pixel, with the colour of the
// bottom-left pixel left to the background: the icon resources are made from the same files.
TEST(Glyphs, EachIsItsPictureOverTheBackground) {
    struct Case {
        const char* name;
        const char* const* picture;
        std::function<void(HDC)> draw;
    };
    using sys::DriveType;
    const auto drive = [](DriveType t) { return [t](HDC dc) { glyphs::drawDrive(dc, t, 0, 0); }; };
    const auto folder = [](core::Role r) {
        return [r](HDC dc) { glyphs::drawFolder(dc, r, 0, 0); };
    };
    const Case cases[] = {
        {"removable", xpm::drive_removable_xpm, drive(DriveType::Removable)},
        {"fixed", xpm::drive_fixed_xpm, drive(DriveType::Fixed)},
        {"remote", xpm::drive_remote_xpm, drive(DriveType::Remote)},
        {"optical", xpm::drive_optical_xpm, drive(DriveType::CDRom)},
        {"ram", xpm::drive_ram_xpm, drive(DriveType::RamDisk)},
        {"path entry", xpm::folder_open_xpm, folder(core::Role::Path)},
        {"current entry", xpm::folder_current_xpm, folder(core::Role::Current)},
        {"subfolder", xpm::folder_closed_xpm, folder(core::Role::Subfolder)},
    };
    const COLORREF background = RGB(1, 2, 3);
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 15);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    const HBRUSH fill = CreateSolidBrush(background);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT all{0, 0, 16, 15};
        FillRect(dc, &all, fill);
        c.draw(dc);
        int width = 0, height = 0, colours = 0;
        ASSERT_EQ(std::sscanf(c.picture[0], "%d %d %d", &width, &height, &colours), 3);
        std::map<char, COLORREF> palette;
        for (int i = 1; i <= colours; ++i) {
            unsigned rgb = 0;
            ASSERT_EQ(std::sscanf(c.picture[i] + 1, " c #%x", &rgb), 1);
            palette[c.picture[i][0]] = RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
        }
        const char* const* rows = c.picture + 1 + colours;
        const char transparent = rows[height - 1][0];
        int differences = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const char p = rows[y][x];
                const COLORREF want = p == transparent ? background : palette.at(p);
                differences += GetPixel(dc, x, y) != want;
            }
        EXPECT_EQ(differences, 0);
    }
    DeleteObject(fill);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace
