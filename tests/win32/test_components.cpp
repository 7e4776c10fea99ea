// SPDX-License-Identifier: MIT
// The Win32 components in-process on real folders: a form built from a definition, handlers
// bound by name, and the chained browsing controls.
#include <windows.h>
#undef MessageBox

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "application.h"
#include "button.h"
#include "directorylistbox.h"
#include "drivecombobox.h"
#include "filelistbox.h"
#include "folders.h"
#include "form.h"
#include "text.h"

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
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("launch-components-" + std::to_string(GetCurrentProcessId()));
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

}  // namespace
