// SPDX-License-Identifier: MIT
// The launcher window: drive selector, folder list, file list and the "Run" button.
#pragma once

#include "form.h"
#include "ui_Unit1.h"

class TForm1 : public TForm, public Ui::TForm1 {
  public:
    explicit TForm1(TComponent* Owner);

    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FileListBox1DblClick(TObject* Sender);
    void Button1Click(TObject* Sender);
};

extern TForm1* Form1;
