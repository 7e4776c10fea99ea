// The launcher window: drive selector, folder list, file list and the "Run" button.
#pragma once

#include "form.h"
#include "ui_Unit1.h"

class TForm1 : public TForm, public Ui::TForm1 {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* Owner = nullptr);

  public slots:
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void FileListBox1DblClick(QObject* Sender);
    void Button1Click(QObject* Sender);
};

extern TForm1* Form1;
