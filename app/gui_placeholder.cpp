// Keeps mk_gui non-empty while the windows are being written.
namespace mk { void GuiLibraryAnchor() {} }
