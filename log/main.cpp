// pacebook-log: the command-line companion of Pace Book. See UsageText for what it does.

#include "log/TerminalText.h"
#include "log/Usage.h"
#include "log/commands/Commands.h"
#include "log/commands/StatsCommand.h"
#include "log/readers/CsvColumns.h"
#include "platform/system/ProgramFolders.h"
#include "platform/system/System.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <map>
#include <string_view>
#include <unistd.h>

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
    std::string backup;
    std::string distanceUnit;
    std::string columns;
    StatsRequest stats;
    std::string statsFormat = "text";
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

// CLI11 says only that a command is missing when the one given is not known.
std::string ParseFailureText(CLI::App& app, const CLI::ParseError& error) {
    const std::vector<std::string> left = app.remaining();
    if (!app.get_subcommands().empty() || left.empty() || left.front().starts_with('-')) {
        return error.what();
    }
    std::string names;
    for (const CLI::App* verb : app.get_subcommands([](const CLI::App*) { return true; })) {
        names += (names.empty() ? "" : ", ") + verb->get_name();
    }
    return "unknown command '" + left.front() + "'; the commands are " + names;
}

// The runner's answer, a line typed on the terminal; none when the input ends.
std::optional<std::string> AnswerOnTerminal(const std::string& question, std::ostream& out) {
    out << question << ' ' << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer)) {
        out << '\n';
        return std::nullopt;
    }
    return answer;
}

// The folder Pace Book itself keeps its tables in, by the same rule; empty with the reason when
// there is none.
pb::SystemResult<std::string> DefaultDirectory() {
    pb::SystemResult<pb::ProgramFolders> folders = pb::GetProgramFolders();
    if (!folders) {
        return folders.Error();
    }
    return std::move(folders).Value().tables;
}

// The manual, then the folder this copy takes without --dir, which the manual can only describe.
void PrintManual() {
    std::cout << UsageText();
    const pb::SystemResult<std::string> directory = DefaultDirectory();
    std::cout << "\nTHIS COPY\n       Without --dir it works on the tables in "
              << (directory ? directory.Value() : "no folder: " + directory.Error().message)
              << "\n";
}

} // namespace

int main(int argc, char** argv) {
    const std::span<char*> arguments(argv, static_cast<size_t>(argc));
    if (AsksForHelp(arguments)) {
        PrintManual();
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
    importVerb->add_flag("--all-sports", line.import.csv.takesAllSports);
    importVerb->add_flag("--accept-unlikely", line.import.acceptsUnlikely);
    importVerb->add_option("--distance-unit", line.distanceUnit)
        ->check(CLI::IsMember({"mi", "km"}));
    importVerb->add_option("--columns", line.columns)->type_name("ROLE=HEADER,...");
    importVerb->add_option("FILE", line.import.files)->required();
    CLI::App* checkVerb = app.add_subcommand("check");
    CLI::App* repairVerb = app.add_subcommand("repair");
    CLI::App* backupVerb = app.add_subcommand("backup");
    backupVerb->add_option("DEST", line.destination)->required();
    backupVerb->add_flag("--salvage", line.salvages);
    CLI::App* restoreVerb = app.add_subcommand("restore");
    restoreVerb->add_option("BACKUP", line.backup)->required();
    CLI::App* statsVerb = app.add_subcommand("stats");
    statsVerb->add_option("--since", line.stats.since)->type_name("DATE");
    statsVerb->add_option("--until", line.stats.until)->type_name("DATE");
    statsVerb->add_option("--format", line.statsFormat)->check(CLI::IsMember({"text", "json"}));
    EscapingStream out(std::cout);
    EscapingStream err(std::cerr);
    err << std::unitbuf;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return Usage(err, ParseFailureText(app, error), arguments);
    }
    std::string directory = line.directory;
    if (directory.empty()) {
        pb::SystemResult<std::string> found = DefaultDirectory();
        if (!found) {
            err << "pacebook-log: cannot tell where Pace Book keeps its tables ("
                << found.Error().message << "): give the folder with --dir\n";
            return EXIT_USAGE;
        }
        directory = std::move(found).Value();
    }
    // The runs of an export go out as they are into a pipe or a file; on a terminal they are
    // shown, so through the same filter as every message, the CSV's line ends kept.
    EscapingStream shownData(std::cout, true);
    std::ostream* data = isatty(STDOUT_FILENO) == 1 ? &shownData : &std::cout;
    const CommandStreams streams{out, err, data, &std::cerr};
    if (*exportVerb) {
        const ExportFormat format = line.format == "json" ? ExportFormat::Json : ExportFormat::Csv;
        return ExportCommand(directory, {format, line.exportFile, line.salvages}, streams);
    }
    if (*importVerb) {
        if (const std::optional<ValueUnit> unit = UnitNamed(line.distanceUnit)) {
            line.import.csv.distanceUnit = unit->unit;
        }
        if (!line.columns.empty()) {
            auto columns = ParseColumnsOption(line.columns);
            if (!columns) {
                return Usage(err, "--columns takes date=HEADER,duration=HEADER,distance=HEADER,...",
                             arguments);
            }
            line.import.csv.columns = std::move(*columns);
        }
        line.import.showsProgress = isatty(STDERR_FILENO) == 1;
        if (isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1) {
            line.import.csv.ask = [&out](const std::string& question) {
                return AnswerOnTerminal(question, out);
            };
        }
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
    if (*restoreVerb) {
        return RestoreCommand(directory, line.backup, streams);
    }
    if (*statsVerb) {
        line.stats.format = line.statsFormat == "json" ? StatsFormat::Json : StatsFormat::Text;
        const auto now = pb::GetLocalDateTime();
        if (!now) {
            err << "pacebook-log: cannot read today's date from the system clock\n";
            return EXIT_USAGE;
        }
        line.stats.today = {now.Value().year, now.Value().month, now.Value().day};
        return StatsCommand(directory, line.stats, streams);
    }
    return Usage(err, "name one command: export, import, check, repair, backup, restore or stats",
                 arguments);
}
