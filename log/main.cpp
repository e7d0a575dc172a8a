// pacebook-log: the command-line companion of Pace Book. See UsageText for what it does.

#include "log/Commands.h"
#include "log/TerminalText.h"
#include "log/Usage.h"
#include "platform/System.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <map>
#include <string_view>

namespace {

bool AsksForHelp(std::span<char*> arguments) {
    for (const char* argument : arguments.subspan(1)) {
        const std::string_view text = argument;
        if (text == "--") {
            return false;
        }
        if (text == "-h" || text == "--help") {
            return true;
        }
    }
    return false;
}

struct CommandLine {
    std::string directory;
    std::string format = "csv";
    std::string exportFile;
    ImportRequest import;
    std::string destination;
    bool salvages = false;
};

// A file named "-x.csv" reads as an option; the usual "--" says that the rest are names.
bool NamesADashFile(std::span<char*> arguments) {
    for (const char* argument : arguments.subspan(1)) {
        const std::string_view text = argument;
        if (text == "--") {
            return false;
        }
        if (text.size() > 1 && text[0] == '-' && !text.starts_with("--")) {
            return text != "-h";
        }
    }
    return false;
}

int Usage(std::ostream& err, const std::string& reason, std::span<char*> arguments) {
    err << "pacebook-log: " << reason << '\n';
    if (NamesADashFile(arguments)) {
        err << "A file whose name starts with '-' goes after \"--\": "
               "pacebook-log import -- -morning.gpx\n";
    }
    err << "Run pacebook-log --help for the manual.\n";
    return EXIT_USAGE;
}

std::string DefaultDirectory() {
    const auto directory = pb::GetExecutableDirectory();
    return directory ? directory.Value() : std::string("./");
}

} // namespace

int main(int argc, char** argv) {
    const std::span<char*> arguments(argv, static_cast<size_t>(argc));
    if (AsksForHelp(arguments)) {
        std::cout << UsageText();
        return EXIT_DONE;
    }
    CommandLine line;
    CLI::App app{"pacebook-log"};
    app.set_help_flag();
    app.fallthrough();
    app.require_subcommand(1, 1);
    app.add_option("--dir", line.directory)->type_name("DIR");
    CLI::App* exportVerb = app.add_subcommand("export");
    exportVerb->add_option("--format", line.format)->check(CLI::IsMember({"csv", "json"}));
    exportVerb->add_option("FILE", line.exportFile);
    exportVerb->add_flag("--salvage", line.salvages);
    CLI::App* importVerb = app.add_subcommand("import");
    importVerb->add_flag("--dry-run", line.import.isDryRun);
    importVerb->add_flag("--skip-bad", line.import.skipsBad);
    importVerb->add_flag("--allow-duplicates", line.import.allowsDuplicates);
    importVerb->add_option("FILE", line.import.files)->required();
    CLI::App* checkVerb = app.add_subcommand("check");
    CLI::App* repairVerb = app.add_subcommand("repair");
    CLI::App* backupVerb = app.add_subcommand("backup");
    backupVerb->add_option("DEST", line.destination)->required();
    backupVerb->add_flag("--salvage", line.salvages);
    EscapingStream out(std::cout);
    EscapingStream err(std::cerr);
    err << std::unitbuf;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return Usage(err, error.what(), arguments);
    }
    const std::string directory = line.directory.empty() ? DefaultDirectory() : line.directory;
    const CommandStreams streams{out, err, &std::cout};
    if (*exportVerb) {
        const ExportFormat format = line.format == "json" ? ExportFormat::Json : ExportFormat::Csv;
        return ExportCommand(directory, {format, line.exportFile, line.salvages}, streams);
    }
    if (*importVerb) {
        return ImportCommand(directory, line.import, streams);
    }
    if (*checkVerb) {
        return CheckCommand(directory, streams);
    }
    if (*repairVerb) {
        return RepairCommand(directory, streams);
    }
    if (*backupVerb) {
        return BackupCommand(directory, line.destination, streams, line.salvages);
    }
    return Usage(err, "name one command: export, import, check, repair or backup", arguments);
}
