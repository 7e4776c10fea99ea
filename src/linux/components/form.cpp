// SPDX-License-Identifier: MIT
#include "form.h"

#include <sys/mman.h>
#include <unistd.h>

#include <QBackingStore>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdint>
#include <stdexcept>
#include <system_error>

#include "application.h"
#include "control.h"
#include "resourceicon.h"
#include "scaling.h"

namespace {

QVariant stored(const QObject* o, const char* name) {
    return o->property(name);
}

int storedInt(const QObject* o, const char* name, int fallback) {
    const QVariant v = stored(o, name);
    return v.isValid() ? v.toInt() : fallback;
}

// Memory mapped for one large buffer and unmapped with it. Freed through malloc, a block of a
// megabyte raises malloc's threshold for mapping large blocks, and the sort runs of a big folder
// read later would then stay resident after they are freed (some 12 MB more at the peak of a
// million names).
class MappedPages {
  public:
    explicit MappedPages(std::size_t bytes)
        : bytes_(bytes),
          data_(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {}
    MappedPages(const MappedPages&) = delete;
    MappedPages& operator=(const MappedPages&) = delete;
    ~MappedPages() {
        if (data_ != MAP_FAILED)
            munmap(data_, bytes_);
    }
    uchar* data() const { return data_ == MAP_FAILED ? nullptr : static_cast<uchar*>(data_); }

  private:
    std::size_t bytes_;
    void* data_;
};

// Whether the window's backing store may be painted before the window is exposed: on X11 it is
// an image of the program's own; on Wayland the store has no buffer to paint into until the
// compositor has configured the window.
bool storePaintableEarly() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

}  // namespace

TForm::TForm(TComponent* Owner) : QWidget(nullptr), TComponent(Owner) {}

EventRef TForm::Event(std::string_view name) {
    if (name == "OnCloseQuery")
        return &OnCloseQuery;
    return {};
}

void TForm::applyWindowProperties() {
    // Font: a negative height is the character height in pixels at 96 pixels per inch.
    const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    QFont font(stored(this, "FontName").toString());
    font.setPixelSize(fontPixelsFor(std::abs(storedInt(this, "FontHeight", -11)), dpi));
    setFont(font);

    // Scale the layout when the text height differs from the designed one.
    const int designed = storedInt(this, "TextHeight", 13);
    const int measured = QFontMetrics(font).height();  // the font's line height
    QSize client(storedInt(this, "ClientWidth", width()),
                 storedInt(this, "ClientHeight", height()));
    if (core::needsScaling(measured, designed)) {
        client = QSize(scaleValue(client.width(), measured, designed),
                       scaleValue(client.height(), measured, designed));
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setGeometry(scaleRect(child->geometry(), measured, designed));
    }

    const QVariant icon = stored(this, "Icon");
    if (icon.isValid())
        setWindowIcon(xpmResourceIcon(icon.toString()));

    const QVariant color = stored(this, "Color");
    if (color.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, color.value<QColor>());
        setPalette(p);
        setAutoFillBackground(true);
    }

    // bsSingle with system menu and minimise: a fixed frame, no maximise.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    const QString icons = stored(this, "BorderIcons").toString();
    if (icons.contains(QStringLiteral("biSystemMenu")))
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons.contains(QStringLiteral("biMinimize")))
        flags |= Qt::WindowMinimizeButtonHint;
    if (icons.contains(QStringLiteral("biMaximize")))
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    if (stored(this, "BorderStyle").toString() == QStringLiteral("bsSingle"))
        setFixedSize(client);
    else
        resize(client);
    move(storedInt(this, "Left", x()), storedInt(this, "Top", y()));
}

void TForm::bindEvents(QObject* sender) {
    for (const QByteArray& name : sender->dynamicPropertyNames()) {
        if (!name.startsWith("On"))
            continue;
        const std::string handler = sender->property(name.constData()).toString().toStdString();
        if (handler.empty())
            continue;
        auto* component = dynamic_cast<TComponent*>(sender);
        const EventRef event =
            component ? component->Event(name.toStdString()) : EventRef(std::monostate{});
        const auto found = published_.find(handler);
        core::EventBinding binding;
        binding.eventExists = !std::holds_alternative<std::monostate>(event);
        binding.handlerExists = found != published_.end();
        binding.bind = [&] {
            if (auto* notify = std::get_if<TNotifyEvent*>(&event);
                notify && std::holds_alternative<TNotifyEvent>(found->second)) {
                **notify = std::get<TNotifyEvent>(found->second);
                return true;
            }
            if (auto* query = std::get_if<TCloseQueryEvent*>(&event);
                query && std::holds_alternative<TCloseQueryEvent>(found->second)) {
                **query = std::get<TCloseQueryEvent>(found->second);
                return true;
            }
            return false;
        };
        core::bindEvent(objectName().toStdString(), sender->objectName().toStdString(),
                        name.toStdString(), handler, binding);
    }
}

void TForm::Loaded() {
    applyWindowProperties();
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children)
        if (auto* control = dynamic_cast<TControl*>(child))
            control->Loaded(*this);
    bindEvents(this);
    for (QWidget* child : children) bindEvents(child);
    for (QWidget* child : children)
        if (auto* control = dynamic_cast<TControl*>(child))
            control->CreateWnd();

    // Keyboard focus starts on the first component in tab order.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (w->isWindow() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        w->setFocus(Qt::TabFocusReason);
        break;
    }
    if (stored(this, "Visible").toBool()) {
        prepareBackingStore();
        show();
        QTimer::singleShot(0, this, &TForm::rehearseFirstPaint);
    }
}

// The window's backing store, made before the window shows, its memory mapped in on a thread
// meanwhile: the first paint would otherwise take a fault on every page of it.
void TForm::prepareBackingStore() {
    if (!storePaintableEarly())
        return;
    create();
    QBackingStore* store = backingStore();
    if (!store || size().isEmpty())
        return;
    store->resize(size());
    const auto* image = dynamic_cast<const QImage*>(store->paintDevice());
    if (!image || image->isNull())
        return;
    const auto page = static_cast<std::uintptr_t>(getpagesize());
    const auto bits = reinterpret_cast<std::uintptr_t>(image->constBits());
    const std::uintptr_t start = bits & ~(page - 1);
    const std::uintptr_t end = bits + static_cast<std::uintptr_t>(image->sizeInBytes());
    try {
        storePages_ = std::jthread([start, end] {
            madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the first paint maps the pages in itself.
    }
}

// The first paint, made once while the window system maps the shown window and the window
// thread would only wait: the glyphs of the text on show, the style's cached pieces and the
// painter's threads are then ready when the window is exposed, and its first paint on screen
// takes a fraction of the time. Made into the backing store where it may be painted so early,
// which is then ready as well (nothing of it shows: the exposed window is painted afresh);
// elsewhere into an image of its own. Not once the window is exposed: the paint on screen has
// then done all that.
void TForm::rehearseFirstPaint() {
    if (!isVisible() || !windowHandle() || windowHandle()->isExposed() || size().isEmpty())
        return;
    if (QBackingStore* store = backingStore(); store && storePaintableEarly()) {
        if (storePages_.joinable())
            storePages_.join();
        const QRect all(QPoint(), size());
        store->resize(all.size());
        store->beginPaint(all);
        if (QPaintDevice* device = store->paintDevice())
            render(device);
        store->endPaint();
        return;
    }
    const qreal ratio = devicePixelRatio();
    const QSize pixels = size() * ratio;
    const qsizetype bytesPerLine = qsizetype{4} * pixels.width();
    const MappedPages pages(static_cast<std::size_t>(bytesPerLine) *
                            static_cast<std::size_t>(pixels.height()));
    if (!pages.data())
        return;
    QImage image(pages.data(), pixels.width(), pixels.height(), bytesPerLine,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    render(&image);
}

bool TForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::closeEvent(QCloseEvent* event) {
    if (closeAllowed_) {
        event->accept();
        if (Application && Application->MainForm() == this)
            Application->Terminate();
        return;
    }
    // Ask from the event loop rather than inside this close: the question waits for its answer
    // in a loop of its own, and further close requests must reach the window meanwhile (each
    // asks in a box of its own).
    event->ignore();
    QTimer::singleShot(0, this, [this] {
        bool canClose = false;
        guarded([&] { canClose = CloseQuery(); });
        if (!canClose)
            return;
        closeAllowed_ = true;
        close();
    });
}
