#include "platform/printer_ports.h"

#include <utility>

#include "console/failure.h"

namespace kofferix {

PrinterSettings printerSettingsFromEnvironment() {
    return {};
}

ConfiguredPrinterPorts::ConfiguredPrinterPorts(PrinterSettings settings, std::filesystem::path baseDirectory)
    : m_settings(std::move(settings)), m_base(std::move(baseDirectory)) {}

Opened<OutputTarget> ConfiguredPrinterPorts::open(int /*port*/) {
    return {nullptr, error::kDeviceUnavailable};
}

}  // namespace kofferix
