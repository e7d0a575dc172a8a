#include "log/Usage.h"

std::string_view UsageText() {
    return R"MANUAL(PACEBOOK-LOG(1)                  Pace Book                  PACEBOOK-LOG(1)

NAME
       pacebook-log - export, import, check, repair and back up a Pace Book log

SYNOPSIS
       pacebook-log [--dir DIR] export [--format csv|json] [--salvage] [FILE]
       pacebook-log [--dir DIR] import [--dry-run] [--skip-bad]
                    [--allow-duplicates] FILE...
       pacebook-log [--dir DIR] check
       pacebook-log [--dir DIR] repair
       pacebook-log [--dir DIR] backup [--salvage] DEST
       pacebook-log --help

DESCRIPTION
       Works on the tables of Pace Book, JOGTABLE.db (the runs and their
       day, week, month, year and lifetime totals) and JOGUSER.db (the
       limits), in the folder of the program or in DIR. Every run it adds
       goes in the way Pace Book's own screens add one, so the totals
       follow. Reading (export, check, backup) works while Pace Book is
       open; writing (import, repair) refuses until Pace Book is closed.

COMMANDS
       export [--format csv|json] [FILE]
              Writes every run, oldest first: the date (YYYY-MM-DD), its
              number within the day, seconds, miles, kilometres, the pace
              per mile and per kilometre (m:ss), the route and the
              description. CSV follows RFC 4180 in UTF-8: quotes, commas
              and line breaks in a description survive a round trip.
              Seconds and miles are written exactly. Without FILE the runs
              go to standard output. FILE is written whole under a new
              scratch name and only then takes its name; it is never a
              table of the log, a database, a link or anything but a
              plain file (an earlier export).

       import FILE...
              Adds runs from files, each of the kind its extension names:
              .csv   this command's own export; or any CSV whose header
                     names a date (YYYY-MM-DD), a duration (seconds or
                     h:mm:ss; header duration, time or seconds) and a
                     distance with its unit, either in each value ("5 km",
                     "3.1 mi") or in the header ("distance (km)",
                     "distance_mi", "miles", "km"), with optional route and
                     description columns. One line is one run.
              .gpx   a GPX 1.0 or 1.1 track: one file is one run. The
                     distance is the sum of the lengths of every segment
                     of every track, on the WGS-84 ellipsoid; the time is
                     the sum of each segment's time from its first to its
                     last point (a new segment marks a pause). The run is
                     dated by its first track point in the local time zone
                     (TZ); the track's name becomes the description.
              .tcx   a TCX activity: one file is one run, its time and
                     distance the sums of its laps' TotalTimeSeconds and
                     DistanceMeters, dated by its first lap's StartTime in
                     the local time zone; its Notes become the description.
              .fit   a FIT file, converted to GPX by GPSBabel (the Debian
                     package gpsbabel), then read as above.
              The whole input is checked first. A bad line or file is
              reported with its name, line and reason, and nothing is
              written unless every run is good. A run already in the log
              (the same day, seconds and miles) is skipped and counted,
              as is a run given twice in one import. All the runs of one
              import are written in one transaction: all of them, or,
              when one cannot be stored, none.
              Files over 32 MB are not read.

       check  Recomputes every total from the runs and lists each missing,
              extra or wrong total, each duplicate key, and each run no
              screen could have stored (no such day, a blank or absurd
              figure), which counts in no total. Exit status 0 only when
              all agree.

       repair Copies JOGTABLE.db beside itself (JOGTABLE.db.before-repair-
              DATE-TIME; the three newest such copies are kept, and older
              ones are removed and named), rebuilds every total from the
              runs in one transaction, then runs the check. On a damaged
              log it salvages instead: see DAMAGED LOG. To undo a repair,
              put the copy back as JOGTABLE.db while Pace Book is closed,
              moving JOGTABLE.db-wal and JOGTABLE.db-shm away first.

       backup DEST
              Copies JOGTABLE.db and JOGUSER.db into the folder DEST (made
              when missing) as they stand at one moment, also while Pace
              Book is open, and checks the copies by opening them. Files of
              those names already in DEST are never replaced.

DAMAGED LOG
       Every command first checks JOGTABLE.db for damage, as Pace Book does
       at start-up. On a damaged log import refuses; export and backup
       refuse unless --salvage is given; check says so. repair keeps the
       damaged file as JOGTABLE.db.damaged-DATE-TIME, builds a new
       JOGTABLE.db from every run it can still read, rebuilds and checks
       the totals, and says how many runs it saved and how many it could
       not. Back up with --salvage before repairing.

OPTIONS
       --dir DIR
              The folder of the tables; by default the folder this command
              is installed in, beside pacebook.
       --format csv|json
              The export's format; csv by default.
       --salvage
              Export, backup: on a damaged log, write the runs that can
              still be read, and say how many could not (exit status 1
              when some could not). Export: leave out the runs no screen
              could have stored, which export otherwise refuses, and name
              them (exit status 1).
       --dry-run
              Import: print the runs that would be added; write nothing.
       --skip-bad
              Import: report the bad lines and files, and add the good runs.
       --allow-duplicates
              Import: add runs even when the log has the same run already.
       -h, --help
              Print this manual.

EXIT STATUS
       0      done.
       1      the data says no: bad input (nothing imported), the check
              found totals that are not right or a damaged log, or a
              salvage could not read every run.
       2      usage or environment: a wrong command line, no tables in the
              folder, Pace Book is open (import, repair), a file cannot be
              read, GPSBabel is missing, a copy cannot be written.

FILES
       JOGTABLE.db, JOGUSER.db
              The tables, in the program's folder or DIR.
       pacebook.lock
              The lock a running Pace Book holds; import and repair take it.

EXAMPLES
       pacebook-log export runs.csv
       pacebook-log export --format json > runs.json
       pacebook-log import --dry-run ~/watch/*.gpx
       pacebook-log import runs.csv morning.tcx long-run.fit
       pacebook-log check
       pacebook-log repair
       pacebook-log --dir ~/PaceBook backup /media/usb/pacebook-2024-03-05
)MANUAL";
}
