#include "log/Usage.h"

std::string_view UsageText() {
    return R"MANUAL(PACEBOOK-LOG(1)                  Pace Book                  PACEBOOK-LOG(1)

NAME
       pacebook-log - export, import, check, repair, back up, restore and
       sum up a Pace Book log

SYNOPSIS
       pacebook-log [--dir DIR] export [--format csv|json] [--salvage] [FILE]
       pacebook-log [--dir DIR] import [--dry-run] [--skip-bad]
                    [--allow-duplicates] [--all-sports] [--accept-unlikely]
                    [--distance-unit mi|km] [--columns ROLE=HEADER,...]
                    FILE|DIR...
       pacebook-log [--dir DIR] check
       pacebook-log [--dir DIR] repair
       pacebook-log [--dir DIR] backup [--salvage] DEST
       pacebook-log [--dir DIR] restore BACKUP
       pacebook-log [--dir DIR] stats [--since DATE] [--until DATE]
                    [--format text|json]
       pacebook-log --help

DESCRIPTION
       Works on the tables of Pace Book, JOGTABLE.db (the runs and their
       day, week, month, year and lifetime totals) and JOGUSER.db (the
       limits), in Pace Book's folder or in DIR. Every run it adds
       goes in the way Pace Book's own screens add one, so the totals
       follow. Reading (export, check, backup, stats) works while Pace
       Book is open; writing (import, repair, restore) refuses until Pace
       Book is closed. A table file that is not a plain file (a folder, a
       named pipe, a device) is refused at once, with its kind named.

COMMANDS
       export [--format csv|json] [FILE]
              Writes every run, oldest first: the date (YYYY-MM-DD), its
              number within the day, seconds, miles, kilometres, the pace
              per mile and per kilometre (m:ss), the route and the
              description. CSV follows RFC 4180 in UTF-8: quotes, commas
              and line breaks in a description survive a round trip.
              Seconds and miles are written exactly. Texts are always
              UTF-8: a byte another program stored that is not becomes
              U+FFFD, and how many did is said. Without FILE the runs
              go to standard output, as they are into a pipe; on a
              terminal a control character in a text shows as ^X, as in
              every message, so it cannot act on the terminal. FILE is
              written whole under a new scratch name and only then takes
              its name; it is never a file of the log (its tables, their
              -wal, -shm and -journal files whether there or not, the
              repair and damage copies, pacebook-imported.txt,
              pacebook.lock), by any path or link to them, nor a database,
              a link or anything but a plain file (an earlier export).

       import FILE|DIR...
              Adds runs from files, each of the kind its extension names
              (also compressed with gzip: .fit.gz, .gpx.gz, ...). A folder
              (a watch's storage, an unpacked export) is every such file in
              it and below it; in an export with activities.csv beside its
              activities/ folder, the CSV is read and the folder is not.
              The files of a folder that hold no activity (a watch's
              settings and monitoring, routes, waypoints) are counted and
              passed over.
              .csv   this command's own export; or any CSV whose header
                     names a date (YYYY-MM-DD), a duration (seconds or
                     h:mm:ss; header duration, time or seconds) and a
                     distance with its unit, either in each value ("5 km",
                     "3.1 mi") or in the header ("distance (km)",
                     "distance_mi", "miles", "km"), with optional route and
                     description columns. One line is one run.
                     The CSV exports of running services and watches are
                     read as downloaded: a bulk account export
                     (activities.csv: distances in metres, dates in UTC
                     turned into the local day of TZ), a watch maker's
                     activities list in English, German, French, Spanish,
                     Italian, Dutch, Danish, Swedish, Norwegian,
                     Portuguese, Finnish or Polish, a running app's
                     cardioActivities.csv, or a CSV with a unit column.
                     UTF-8 (with or without its byte order mark) and
                     UTF-16 with its byte order mark (a spreadsheet's
                     "Unicode text") are read.
                     Fields may be parted by commas, semicolons or tabs;
                     numbers may have decimal commas; dates may be ISO
                     8601 with or without time and offset, "Aug 28, 2019,
                     3:21:51 AM", "1.5.2023", or "5/1/2023" and
                     "31-5-2010" (month or day first as the file's other
                     dates tell); a year of two digits is refused. A time
                     of two parts is minutes and seconds (41:06), of three
                     h:mm:ss. Moving time is taken before elapsed time. A
                     column of times of day is never the duration: one
                     named as a start time (Start Time, Startzeit, Heure,
                     Starttijd, ...), or one of clock times beside the
                     date that, read as durations, make unlikely runs
                     (Tijd_x: 15:41, 16:44:57 for 10 km); when no column
                     is left that is clearly the duration, the file is
                     refused, naming the columns and --columns. Two
                     columns that fit one role (two distances, two dates,
                     two plain durations) are refused, with both names,
                     unless their values agree on every line.
                     Of a file of several sports only the runs are taken
                     (treadmill and trail runs too, and compounds that
                     hold a run's name: Laufbandtraining, Crosslauf,
                     Loopbandtraining, Trailløb; not Laufradtraining or
                     Skilanglauf), the others counted.
                     Distances without a unit take it from a pace or
                     speed column of a known unit, else from
                     --distance-unit, else from the runs' steps: a steps
                     column, or a running cadence (120 to 240 steps a
                     minute) over the moving time, gives each run a stride
                     in either unit, and the unit whose stride is a
                     running one (0.8 to 1.5 m) on more than two lines in
                     three, while the other's is not on most, is taken.
                     Else, when standard input and output are a
                     terminal, the runner is asked, with the strides
                     found ("Read them as kilometres? [Y/n]"; an answer
                     of no refuses the file); else the file is refused,
                     naming --distance-unit. The summary says which unit
                     was taken and why.
              .gpx   a GPX 1.0 or 1.1 track: one file is one run. When the
                     device wrote its totals in the file (Garmin's
                     TrackStatsExtension, or gpxdata laps), those are the
                     time and distance. Otherwise the distance is the sum of
                     the lengths of every timed segment of every track, on
                     the WGS-84 ellipsoid, and the time the sum of each
                     segment's time from its first to its last point (a new
                     segment marks a pause); a segment without times is left
                     out, and the output says so. The run is dated by its
                     first track point in the local time zone (TZ); the
                     track's name (else the file's, from its metadata)
                     becomes the description, cut to 250 characters, and
                     the route stays empty. A track with
                     no times at all is a planned route, no run: passed
                     over in a folder.
              .tcx   a TCX activity: one file is one run, its time and
                     distance the sums of its laps' TotalTimeSeconds and
                     DistanceMeters, dated by its first lap's StartTime in
                     the local time zone; its Notes become the description
                     (cut to 250 characters) and the route stays empty.
                     Of a multisport session only the running legs are
                     taken, each leg measured on its own.
                     When the track points reach more than 1 % beyond the
                     laps' distance, the laps are incomplete: the track's
                     moving time and distance are taken, and the output
                     says so.
              .fit   a FIT activity (read by this command itself): the
                     session's timer time and distance, else its laps',
                     else its records'; dated by its start in the watch's
                     local time when the file records it, else in TZ. A
                     damaged or cut-short file whose totals could be read
                     is taken with a warning naming the damage. Of a file of
                     several sports (a triathlon) the running sessions are
                     taken; FIT files chained in one file are an activity
                     each, and a chained part that holds no activity (a
                     heart-rate strap's, a device's or monitoring
                     messages) is passed over with a note.
              Only runs are taken (TCX Sport, FIT sport, GPX type; a file
              that names no sport is a run); rides, walks, swims and the
              others are counted and named, and --all-sports takes them.
              A file whose every run went in is remembered (by its
              content, in pacebook-imported.txt beside the tables): the
              next import skips it and says how many files it skipped.
              When the import's latest run is later than any run in the
              log (or of the same day), it becomes the summary's last run.
              So JOGUSER.db is checked before anything is written: one that
              is no plain file (a FIFO), is damaged, or holds what no Pace
              Book table holds (a trigger) refuses the import with the
              reason; one without its rows (a first start cut short), or
              none, gets the rows Pace Book's first start makes.
              The whole input is checked first. A bad line or file is
              reported with its name, line and reason, and nothing is
              written unless every run is good. At most 20 problems are
              listed, then how many more there are. A run already in the log
              (the same day, seconds and miles) is skipped and counted,
              as is a run given twice in one import.
              A run is held to the rule of Pace Book's entry screen, which
              asks before saving an unlikely run: faster than 3:30 or
              slower than 60:00 a mile, longer than 24 hours, or a time
              under a second for a distance. Such runs (of the runs, not
              of the other sports --all-sports takes) are listed with
              their file, line and reason, and nothing is written unless
              --accept-unlikely takes them as they are; --skip-bad leaves
              them out and adds the rest.
              Only a CSV file has a route: one longer than the screens
              take (10 characters) is shortened and its full name put at
              the start of the description. A description longer than
              250 characters is cut, of every kind of file; line breaks
              and tabs in texts become blanks and other control
              characters are dropped. The summary counts them, with the
              runs added, those already in the log, the sports and files
              skipped, and the unit taken for distances without one.
              All the runs of one import are written in one transaction:
              all of them, or, when one cannot be stored, none.
              Files over 32 MB are not read.

       check  Recomputes every total from the runs and lists each missing,
              extra or wrong total, each duplicate key, and each run no
              screen could have stored (no such day, a blank, absurd or
              text figure), which counts in no total. Exit status 0 only when
              all agree.

       repair Copies JOGTABLE.db beside itself (JOGTABLE.db.before-repair-
              DATE-TIME, and -2, -3, ... after it for later repairs of the
              same second; the three newest such copies, always with the
              one just made, are kept, and older ones are removed and
              named), rebuilds every total from the
              runs in one transaction, then runs the check. On a damaged
              log it salvages instead: see DAMAGED LOG. To undo a repair,
              restore the copy: pacebook-log restore JOGTABLE.db.before-
              repair-DATE-TIME.

       backup DEST
              Copies JOGTABLE.db and JOGUSER.db into the folder DEST (made
              when missing) as they stand at one moment, also while Pace
              Book is open, and checks the copies by opening them. Files of
              those names already in DEST are never replaced; when DEST
              holds only part of a copy (a backup stopped before its end),
              the retry says that copy is incomplete and what to remove.

       restore BACKUP
              The way back to a backup. BACKUP is a folder that backup
              made (JOGTABLE.db, and JOGUSER.db when it holds one) or a
              single copy of JOGTABLE.db, such as repair keeps. First the
              backup is checked (each file for damage, its tables for
              Pace Book's columns, its totals against its runs); one that
              fails changes nothing. Then, with Pace Book closed, the
              tables it replaces are kept beside themselves as
              JOGTABLE.db.before-restore-DATE-TIME (and JOGUSER.db...),
              whole, their JOGTABLE.db-wal and -shm moved along with them;
              the backup's tables are put in place as one: a record of what
              goes where (pacebook.restore) is written first, then each
              table is renamed into place. Whatever opens the tables next
              (Pace Book, any pacebook-log command, restore itself)
              finishes that record before it opens them and says so, so
              after a crash at any moment they are the old log or the
              backup, whole, never a table of each; and the result is
              checked. Never copy a table back
              by hand beside the old one's -wal: Pace Book and this
              command move a write-ahead log that was not written on the
              table beside it aside (JOGTABLE.db-wal.foreign), and say
              so, but restore leaves nothing to chance.

       stats [--since DATE] [--until DATE] [--format text|json]
              Shows the records of the log, its streaks and the year so
              far, reading the tables without changing them. Only the
              runs from --since to --until (days as YYYY-MM-DD, both
              included) count; without them, every run does.
              Records: the longest run by distance and by time; the
              fastest pace among the timed runs of at least 1 mile, 5 km,
              10 km, 10 miles, a half marathon (21.0975 km) and a
              marathon (42.195 km); the best week, month and year by
              distance, and the week with the most runs. Weeks are those
              of Pace Book's totals: seven days counted from 1 January,
              whatever the weekday, so 31 December (and 30 December in a
              leap year) is week 53 on its own. Among equal figures the
              earlier run or period wins.
              Streaks: the most days in a row with a run, and the current
              streak, the days in a row up to today or, when there is no
              run today yet, up to yesterday.
              Year so far: the runs from 1 January to today against the
              same days of last year (up to 28 February for a 29th).
              A total's pace is its time over its distance, as on Pace
              Book's summary. A run without a distance has no pace and
              counts only by time; a run without a time has no pace and
              counts only by distance. A run that `check` lists as
              impossible (no such day, a figure that cannot be) counts
              nowhere: it is named on standard error and the exit code
              is 1.
              The text is a table within 80 columns, with miles and
              kilometres; times read m:ss or h:mm:ss, paces m:ss per mile
              and per km, "-" where there is none.
              --format json writes one object with these names:
                today, since, until     "YYYY-MM-DD" (since and until
                                        null when not given)
                runs, runs_without_distance, runs_without_time
                first_run_day, last_run_day
                records                 longest_distance, longest_time,
                                        fastest_1_mile, fastest_5_km,
                                        fastest_10_km, fastest_10_miles,
                                        fastest_half_marathon,
                                        fastest_marathon (each a run);
                                        best_week, best_month, best_year,
                                        most_runs_week (each a period)
                streaks                 longest, current (each a streak)
                year_so_far             this_year, last_year (periods)
              A run has date, number (within its day), seconds, miles,
              kilometres, time, pace_per_mile and pace_per_km; a period
              has first_day, last_day, week (weeks only: 1 to 53), runs
              and the same figures; a streak has first_day, last_day and
              days. A record that nobody holds is null, and so are a time
              or pace that cannot be given.

DAMAGED LOG
       Every command first checks JOGTABLE.db for damage, as Pace Book does
       at start-up. On a damaged log import and stats refuse; export and
       backup refuse unless --salvage is given; check says so. repair
       keeps the damaged file as JOGTABLE.db.damaged-DATE-TIME, builds a
       new JOGTABLE.db from every run it can still read, rebuilds and
       checks the totals, and says how many runs it saved and how many it
       could not. A damaged file can hold two runs of one date under one
       number: both are kept, the second under the next free number of
       its day, and each such run is named. Back up with --salvage before
       repairing.

OPTIONS
       --dir DIR
              The folder of the tables; by default Pace Book's own: for the
              packaged program $XDG_DATA_HOME/pacebook (by default
              ~/.local/share/pacebook), else the folder this command is
              installed in, beside pacebook. The end of --help names it.
       --format csv|json
              The export's format; csv by default.
       --format text|json
              The stats' format; text by default.
       --since DATE, --until DATE
              Stats: count only the runs from DATE, or up to DATE.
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
              Import: add runs even when the log has the same run already,
              and read again the files an earlier import took.
       --all-sports
              Import: take rides, walks, swims and every other sport too,
              of CSV, GPX, TCX and FIT files alike.
       --accept-unlikely
              Import: take runs of an unlikely pace or length as they
              are, as a Yes to the entry screen's question does.
       --distance-unit mi|km
              Import: the unit of CSV distances that neither the file's
              header, values, unit column nor pace or speed column
              gives; it comes before what the steps' stride says.
       --columns ROLE=HEADER,...
              Import: the CSV header names for date, duration, distance,
              type, route, description or unit, for a header the import
              does not know: --columns date=Tag,duration=Dauer,distance=Weg
       -h, --help
              Print this manual.

EXIT STATUS
       0      done.
       1      the data says no: bad input (nothing imported), the check
              found totals that are not right or a damaged log, a
              salvage could not read every run, stats left out runs no
              screen could have stored, or the backup to restore failed
              its check (nothing was changed).
       2      usage or environment: a wrong command line, no tables in the
              folder, Pace Book is open (import, repair, restore), a file
              cannot be read, a copy cannot be written, or an import's runs
              were added but the last run or the list of imported files
              could not be written (said as such).

FILES
       JOGTABLE.db, JOGUSER.db
              The tables, in Pace Book's folder (see --dir) or DIR.
       pacebook.lock
              The lock a running Pace Book holds; import, repair and restore
              take it, and lock the table files themselves too. It names who
              holds it.
       pacebook.restore
              The record of a restore that is putting a backup in place;
              whatever opens the tables next finishes it first. One that
              cannot be finished (its scratch folder removed by hand) is
              said, and both tables stay closed until a restore of a
              backup of both tables goes over it or it is removed.
       JOGTABLE.db-wal.foreign
              A write-ahead log that lay beside JOGTABLE.db without having
              been written on it (a table copied back by hand beside the old
              one's, another folder's), moved aside before anything could
              read it into the table. Look at it or remove it.
       pacebook-imported.txt
              The files imported so far, one content hash a line. Delete it
              to have every file read again.

EXAMPLES
       pacebook-log export runs.csv
       pacebook-log export --format json > runs.json
       pacebook-log import --dry-run ~/watch/*.gpx
       pacebook-log import runs.csv morning.tcx long-run.fit
       pacebook-log import --distance-unit km Activities.csv
       pacebook-log import /media/watch ~/export-2024
       pacebook-log check
       pacebook-log repair
       pacebook-log --dir ~/PaceBook backup /media/usb/pacebook-2024-03-05
       pacebook-log --dir ~/PaceBook restore /media/usb/pacebook-2024-03-05
       pacebook-log stats
       pacebook-log stats --since 2024-01-01 --until 2024-12-31 --format json
)MANUAL";
}
