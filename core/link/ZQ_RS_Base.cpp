/*
 * Keeps a table of which numbered ports could be opened, and opens, configures and closes the one
 * in use. A scan fills the table; port selection and the dialog's choices read it without probing
 * again, so they are only as fresh as the last scan. Selection, the dialog and loading settings
 * all end in SelectPort. Operations that touch the port call CheckIdle first, which refuses them
 * while an exchange runs.
 */
#include "link/ZQ_RS_Base.h"

#include "util/IniStore.h"

namespace mk {

TZQ_RS_Base::TZQ_RS_Base(SerialPort& port, PortNames& names, Clock& clock, EventPump* pump,
                         LinkUi* ui)
    : port_(port), names_(names), clock_(clock), pump_(pump), ui_(ui) {
    ScanPorts();
    if (FreePortCount > 0) {
        PortNumber = FirstFreePort();
        BaudRate = 115200;
        ByteSize = 8;
        Parity = 0;
        StopBits = 2;
        SectionName = "RS232Base";
    } else {
        ShowError(kErrNoFreePort);
    }
}

TZQ_RS_Base::~TZQ_RS_Base() {
    // Closes the port directly, without ClosePort and its CheckIdle, because an exception leaving
    // a destructor would end the program.
    if (port_.IsOpen()) port_.Close();
}

void TZQ_RS_Base::ShowError(const char* text) {
    if (ui_) ui_->ShowError(text);
}

uint16_t TZQ_RS_Base::ScanPorts() {
    CheckIdle();
    if (port_.IsOpen()) port_.Close();
    names_.Refresh();
    FreePortCount = 0;
    for (int n = 1; n <= kMaxPorts; ++n) {
        FreePorts[n - 1] = false;
        const std::string path = names_.DevicePath(n);
        if (!path.empty() && port_.CanOpen(path)) {
            FreePorts[n - 1] = true;
            ++FreePortCount;
        }
    }
    return FreePortCount;
}

int32_t TZQ_RS_Base::FirstFreePort() const {
    for (int n = 1; n <= kMaxPorts; ++n)
        if (FreePorts[n - 1]) return n;
    return 0;
}

void TZQ_RS_Base::SelectPort(int32_t n) {
    CheckIdle();
    if (n <= 0) return;
    // The range test comes first and guards the array index. With ports 3 and 5 free, asking for 4
    // sets PortNumber to 3 but opens nothing; a later OpenPort then opens 3.
    const bool free = n <= kMaxPorts && FreePorts[n - 1];
    PortNumber = free ? n : FirstFreePort();
    if (PortNumber == 0) {
        ShowError(kErrNoFreePort);
        return;
    }
    // Goes through the virtual ClosePort, so a derived class's own closing steps run too.
    ClosePort();
    // A port that was not free is not opened: the link would otherwise talk on a port other
    // than the one PortNumber names.
    if (!free) return;
    const std::string path = names_.DevicePath(n);
    if (path.empty() || !port_.Open(path)) return;
    ApplyLineSettings();
}

void TZQ_RS_Base::ApplyLineSettings() {
    SetBaudRate(BaudRate);
    port_.SetByteSize(ByteSize);
    port_.SetParity(Parity);
    port_.SetStopBits(StopBits);
    port_.SetDtr(true);
    port_.Purge(true, false);
}

void TZQ_RS_Base::OpenPort() { SelectPort(PortNumber); }

void TZQ_RS_Base::SetBaudRate(uint32_t baud) {
    CheckIdle();
    BaudRate = baud;
    if (!port_.IsOpen()) return;
    const uint32_t reported = port_.SetBaudRate(baud);
    // BaudRate is a divisor in the reply time-out's length term, so a reported 0 must not replace
    // the requested speed.
    if (reported != 0) BaudRate = reported;
}

bool TZQ_RS_Base::IsPortOpen() const { return port_.IsOpen(); }

void TZQ_RS_Base::ClosePort() {
    CheckIdle();
    if (port_.IsOpen()) port_.Close();
}

std::vector<PortChoice> TZQ_RS_Base::FreePortChoices() {
    std::vector<PortChoice> items;
    for (int n = 1; n <= kMaxPorts; ++n) {
        if (!FreePorts[n - 1]) continue;
        PortChoice c;
        c.number = n;
        c.text = "COM" + std::to_string(n);
        const std::string path = names_.DevicePath(n);
        if (!path.empty() && path != c.text) c.text += " (" + path + ")";
        items.push_back(std::move(c));
    }
    return items;
}

void TZQ_RS_Base::SelectPortDialog() {
    CheckIdle();
    ClosePort();
    ScanPorts();
    if (FreePortCount == 0) {
        ShowError(kErrNoFreePort);
        return;
    }
    const std::vector<PortChoice> items = FreePortChoices();
    int selected = -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].number == PortNumber) selected = static_cast<int>(i);
    const int chosen = ui_ ? ui_->ChoosePort(items, selected) : 0;
    // On cancel, or without a ui, PortNumber stays, and the SelectPort below reopens the port that
    // was closed for the scan.
    if (chosen > 0) PortNumber = chosen;
    ClosePort();
    SelectPort(PortNumber);
}

void TZQ_RS_Base::LoadPortSettings(IniStore& settings) {
    LoadLastAddress(settings);
    SelectPort(settings.ReadInteger(SectionName, "Port", PortNumber));
}

void TZQ_RS_Base::SavePortSettings(IniStore& settings) {
    // A saved 0 is harmless: on loading, SelectPort ignores it and the scanned choice stands.
    settings.WriteInteger(SectionName, "Port", PortNumber);
    SaveLastAddress(settings);
}

void TZQ_RS_Base::LoadLastAddress(IniStore& settings) {
    const int a = settings.ReadInteger(SectionName, "LastAddress", 0);
    // Tested as int before narrowing: 0x1FC would otherwise be cut to 0xFC and pass as an address.
    LastAddress = a >= 0xFC && a <= 0xFE ? static_cast<uint8_t>(a) : 0;
}

void TZQ_RS_Base::SaveLastAddress(IniStore& settings) {
    if (LastAddress != 0) settings.WriteInteger(SectionName, "LastAddress", LastAddress);
}

} // namespace mk
