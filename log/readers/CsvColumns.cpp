/*
 * Works out what a CSV column holds from its header name, and reads the --columns option that
 * overrides such names. ColumnNamed brings a header into the form of the table's names, takes a
 * unit off it, and looks up what is left, first whole and then by its first word. RateUnitIn
 * serves both headers and the values of pace and speed fields. The tables are constant and nothing
 * else is shared, so the functions can be called in any order.
 */
#include "log/readers/CsvColumns.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// Names are compared byte for byte with what Words makes of a case-folded header. An entry with a
// capital, an underscore, a full stop or a double blank would therefore never match.
struct ColumnName {
    std::string_view name; // in lower case, without its unit and without full stops
    ColumnRole role;
    // Set for the dates that LocalDayOf has to move from UTC to the local day.
    bool isUtc = false;
};

using enum ColumnRole;

// Header names, as written by the services and watches in English, German, French, Spanish,
// Italian, Dutch, Danish, Swedish, Norwegian, Portuguese, Finnish and Polish.
constexpr std::array COLUMN_NAMES = {
    ColumnName{"date", Date},
    ColumnName{"day", Date},
    ColumnName{"activity date", Date, true},
    ColumnName{"aktivitätsdatum", Date, true},
    ColumnName{"start time", Date},
    ColumnName{"datum", Date},
    ColumnName{"dato", Date},
    ColumnName{"fecha", Date},
    ColumnName{"data", Date},
    ColumnName{"päivämäärä", Date},
    ColumnName{"data de início", Date},
    ColumnName{"startzeit", Date},

    ColumnName{"type", Type},
    ColumnName{"activity type", Type},
    ColumnName{"sport", Type},
    ColumnName{"aktivitätstyp", Type},
    ColumnName{"aktivitätsart", Type},
    ColumnName{"sportart", Type},
    ColumnName{"type d'activité", Type},
    ColumnName{"tipo de actividad", Type},
    ColumnName{"tipo di attività", Type},
    ColumnName{"activiteittype", Type},
    ColumnName{"activiteitstype", Type},
    ColumnName{"aktivitetstype", Type},
    ColumnName{"aktivitetstyp", Type},
    ColumnName{"tipo de atividade", Type},
    ColumnName{"aktiviteetin tyyppi", Type},
    ColumnName{"typ aktywności", Type},

    ColumnName{"title", Title},
    ColumnName{"activity name", Title},
    ColumnName{"name der aktivität", Title},
    ColumnName{"name", Title},
    ColumnName{"titel", Title},
    ColumnName{"titre", Title},
    ColumnName{"título", Title},
    ColumnName{"titolo", Title},
    ColumnName{"tittel", Title},
    ColumnName{"otsikko", Title},
    ColumnName{"tytuł", Title},
    ColumnName{"navn", Title},
    ColumnName{"namn", Title},

    ColumnName{"route", Route},
    ColumnName{"route name", Route},
    ColumnName{"strecke", Route},
    ColumnName{"parcours", Route},
    ColumnName{"ruta", Route},
    ColumnName{"percorso", Route},
    ColumnName{"rute", Route},
    ColumnName{"rutt", Route},
    ColumnName{"reitti", Route},
    ColumnName{"trasa", Route},
    ColumnName{"rota", Route},

    ColumnName{"description", Description},
    ColumnName{"notes", Description},
    ColumnName{"note", Description},
    ColumnName{"activity description", Description},
    ColumnName{"aktivitätsbeschreibung", Description},
    ColumnName{"beschreibung", Description},
    ColumnName{"notizen", Description},
    ColumnName{"descripción", Description},
    ColumnName{"descrizione", Description},
    ColumnName{"beschrijving", Description},
    ColumnName{"beskrivelse", Description},
    ColumnName{"beskrivning", Description},
    ColumnName{"descrição", Description},
    ColumnName{"kuvaus", Description},
    ColumnName{"opis", Description},
    ColumnName{"notater", Description},
    ColumnName{"noter", Description},

    ColumnName{"distance", Distance},
    ColumnName{"distanz", Distance},
    ColumnName{"distancia", Distance},
    ColumnName{"distanza", Distance},
    ColumnName{"afstand", Distance},
    ColumnName{"distans", Distance},
    ColumnName{"distanse", Distance},
    ColumnName{"distância", Distance},
    ColumnName{"matka", Distance},
    ColumnName{"dystans", Distance},

    ColumnName{"moving time", MovingTime},
    ColumnName{"zeit in bewegung", MovingTime},
    ColumnName{"bewegungszeit", MovingTime},
    ColumnName{"temps de déplacement", MovingTime},
    ColumnName{"tiempo en movimiento", MovingTime},
    ColumnName{"tempo in movimento", MovingTime},
    ColumnName{"tijd in beweging", MovingTime},
    ColumnName{"bevægelsestid", MovingTime},
    ColumnName{"tid i rörelse", MovingTime},
    ColumnName{"bevegelsestid", MovingTime},
    ColumnName{"tempo em movimento", MovingTime},
    ColumnName{"liikkumisaika", MovingTime},
    ColumnName{"czas ruchu", MovingTime},

    ColumnName{"elapsed time", ElapsedTime},
    ColumnName{"verstrichene zeit", ElapsedTime},
    ColumnName{"temps écoulé", ElapsedTime},
    ColumnName{"tiempo transcurrido", ElapsedTime},
    ColumnName{"tempo trascorso", ElapsedTime},
    ColumnName{"verstreken tijd", ElapsedTime},
    ColumnName{"forløbet tid", ElapsedTime},
    ColumnName{"förfluten tid", ElapsedTime},
    ColumnName{"medgått tid", ElapsedTime},
    ColumnName{"tempo decorrido", ElapsedTime},
    ColumnName{"kulunut aika", ElapsedTime},
    ColumnName{"czas całkowity", ElapsedTime},

    ColumnName{"duration", Duration},
    ColumnName{"time", Duration},
    ColumnName{"seconds", Duration},
    ColumnName{"total time", Duration},
    ColumnName{"dauer", Duration},
    ColumnName{"zeit", Duration},
    ColumnName{"durée", Duration},
    ColumnName{"temps", Duration},
    ColumnName{"duración", Duration},
    ColumnName{"tiempo", Duration},
    ColumnName{"durata", Duration},
    ColumnName{"tempo", Duration},
    ColumnName{"duur", Duration},
    ColumnName{"tijd", Duration},
    ColumnName{"varighed", Duration},
    ColumnName{"tid", Duration},
    ColumnName{"varaktighet", Duration},
    ColumnName{"varighet", Duration},
    ColumnName{"duração", Duration},
    ColumnName{"kesto", Duration},
    ColumnName{"aika", Duration},
    ColumnName{"czas", Duration},
    ColumnName{"czas trwania", Duration},

    ColumnName{"pace", Pace},
    ColumnName{"avg pace", Pace},
    ColumnName{"average pace", Pace},
    ColumnName{"ø pace", Pace},
    ColumnName{"ø tempo", Pace},
    ColumnName{"allure moyenne", Pace},
    ColumnName{"ritmo medio", Pace},
    ColumnName{"passo medio", Pace},
    ColumnName{"gem tempo", Pace},
    ColumnName{"gns tempo", Pace},
    ColumnName{"medeltempo", Pace},
    ColumnName{"gjennomsnittlig tempo", Pace},
    ColumnName{"ritmo médio", Pace},
    ColumnName{"keskivauhti", Pace},
    ColumnName{"średnie tempo", Pace},

    ColumnName{"speed", Speed},
    ColumnName{"avg speed", Speed},
    ColumnName{"average speed", Speed},
    ColumnName{"ø geschwindigkeit", Speed},
    ColumnName{"vitesse moyenne", Speed},
    ColumnName{"velocidad media", Speed},
    ColumnName{"velocità media", Speed},
    ColumnName{"gem snelheid", Speed},
    ColumnName{"gns hastighed", Speed},
    ColumnName{"medelhastighet", Speed},
    ColumnName{"gjennomsnittlig hastighet", Speed},
    ColumnName{"velocidade média", Speed},
    ColumnName{"keskinopeus", Speed},
    ColumnName{"średnia prędkość", Speed},

    ColumnName{"steps", Steps},
    ColumnName{"total steps", Steps},
    ColumnName{"schritte", Steps},
    ColumnName{"pas", Steps},
    ColumnName{"pasos", Steps},
    ColumnName{"passi", Steps},
    ColumnName{"stappen", Steps},
    ColumnName{"skridt", Steps},
    ColumnName{"steg", Steps},
    ColumnName{"skritt", Steps},
    ColumnName{"passos", Steps},
    ColumnName{"askeleet", Steps},
    ColumnName{"kroki", Steps},

    ColumnName{"avg run cadence", Cadence},
    ColumnName{"average run cadence", Cadence},
    ColumnName{"ø schrittfrequenz", Cadence},
    ColumnName{"cadence de course moyenne", Cadence},
    ColumnName{"cadencia de carrera media", Cadence},
    ColumnName{"cadenza di corsa media", Cadence},
    ColumnName{"gem cadans", Cadence},
    ColumnName{"gem loopcadans", Cadence},
    ColumnName{"gns løbekadence", Cadence},
    ColumnName{"genomsnittlig löpkadens", Cadence},
    ColumnName{"gjennomsnittlig løpskadens", Cadence},
    ColumnName{"cadência média de corrida", Cadence},
    ColumnName{"keskimääräinen juoksurytmi", Cadence},
    ColumnName{"średnia kadencja biegu", Cadence},

    ColumnName{"time of day", ClockTime},
    ColumnName{"start time of day", ClockTime},
    ColumnName{"uhrzeit", ClockTime},
    ColumnName{"heure", ClockTime},
    ColumnName{"heure de début", ClockTime},
    ColumnName{"hora", ClockTime},
    ColumnName{"hora de inicio", ClockTime},
    ColumnName{"ora di inizio", ClockTime},
    ColumnName{"starttijd", ClockTime},
    ColumnName{"begintijd", ClockTime},
    ColumnName{"starttidspunkt", ClockTime},
    ColumnName{"starttid", ClockTime},
    ColumnName{"hora de início", ClockTime},
    ColumnName{"aloitusaika", ClockTime},
    ColumnName{"godzina rozpoczęcia", ClockTime},

    ColumnName{"unit", Unit},
    ColumnName{"units", Unit},
    ColumnName{"einheit", Unit},
    ColumnName{"unité", Unit},
    ColumnName{"unidad", Unit},
    ColumnName{"unità", Unit},
    ColumnName{"eenheid", Unit},
    ColumnName{"enhed", Unit},
    ColumnName{"enhet", Unit},
    ColumnName{"unidade", Unit},
    ColumnName{"yksikkö", Unit},
    ColumnName{"jednostka", Unit},
};

// The names --columns takes, and the export's own words for a run's parts.
constexpr std::array OPTION_NAMES = {
    ColumnName{"date", Date},         ColumnName{"duration", Duration},
    ColumnName{"distance", Distance}, ColumnName{"type", Type},
    ColumnName{"route", Route},       ColumnName{"description", Description},
    ColumnName{"unit", Unit},
};

// Words parted by single blanks, with underscores as blanks and full stops dropped.
std::string Words(std::string_view text) {
    std::string words;
    for (const char character : text) {
        const char kept = character == '_' ? ' ' : character;
        // A full stop goes without leaving a blank, and a blank is kept only after a character
        // that is not one. So "gem.  tempo_" becomes "gem tempo" once the last blank is taken off
        // below. Bytes of UTF-8 letters beyond ASCII match none of these tests and pass unchanged.
        if (kept == '.' || (kept == ' ' && (words.empty() || words.back() == ' '))) {
            continue;
        }
        words += kept;
    }
    while (!words.empty() && words.back() == ' ') {
        words.pop_back();
    }
    return words;
}

std::optional<ColumnName> KnownName(std::string_view name) {
    // The first match wins, so a name entered twice would keep the role of its earlier entry. The
    // result is a copy whose text still points at a literal, so it stays valid for the caller.
    for (const ColumnName& known : COLUMN_NAMES) {
        if (known.name == name) {
            return known;
        }
    }
    return std::nullopt;
}

// The unit a header names inside brackets or as its last word, taken off the name.
RateUnit UnitOffName(std::string& name) {
    // Brackets come first and settle the matter: the name is cut there whether or not they hold a
    // unit, and text after them is dropped. "time (h:mm:ss)" is looked up as "time".
    const size_t open = name.find_first_of("([");
    if (open != std::string::npos) {
        const size_t close = name.find_first_of(")]", open);
        // Without a closing bracket, close is npos and the length comes out huge, which substr
        // cuts to the end of the text: "distance (km" still gives "km".
        const std::string inside = name.substr(open + 1, close - open - 1);
        // Words runs again to drop the blank that stood before the bracket.
        name = Words(name.substr(0, open));
        return RateUnitIn(inside);
    }
    const size_t lastBlank = name.rfind(' ');
    if (lastBlank != std::string::npos) {
        const RateUnit unit = RateUnitIn(name.substr(lastBlank + 1));
        // The last word comes off only if it is a unit and the rest is a name in the table.
        // "distance_km", by now "distance km", splits into "distance" and "km"; any other name
        // stays whole for the lookups in ColumnNamed.
        if (unit.unit && KnownName(name.substr(0, lastBlank))) {
            name.resize(lastBlank);
            return unit;
        }
    }
    return {};
}

} // namespace

// The result holds only the distance part of a rate, so "min/km" and "km/h" both give kilometres.
// Whether the number is a time per distance or a distance per time is for the caller to know, as
// RateMilesPerHour does from the column's role.
RateUnit RateUnitIn(std::string_view text) {
    std::string unit = LowerCase(Trim(text));
    // "min/km" loses its "min" here and its slash in the next step, leaving "km". "mi" and "miles"
    // do not start with "min" and pass untouched. With no slash after "min" nothing is left of the
    // text.
    if (unit.starts_with("min")) {
        unit.erase(0, unit.find('/') == std::string::npos ? unit.size() : unit.find('/'));
    }
    // Also serves values such as "5:30 /km", whose unit text begins with the slash.
    if (unit.starts_with('/')) {
        unit.erase(0, 1);
    }
    if (unit == "mph") {
        return {ValueUnit{calendar::DistanceUnit::Miles}, false};
    }
    if (unit == "kph" || unit == "km/h" || unit == "kmh") {
        return {ValueUnit{calendar::DistanceUnit::Kilometres}, false};
    }
    // Tested before UnitNamed because the flag has to go with it: RateMilesPerHour multiplies by
    // 3600 when it is set, so 3 m/s counts as 10800 metres an hour.
    if (unit == "m/s") {
        return {METRES, true};
    }
    // Plain distance units end up here too, which is how "Distance (km)" gets its unit through the
    // same function.
    return {UnitNamed(unit), false};
}

std::optional<HeaderColumn> ColumnNamed(std::string_view header) {
    // Case is folded first because the table is in lower case. Words must run before UnitOffName,
    // which looks for the last word after a single blank and would not see one behind an
    // underscore.
    std::string name = Words(FoldedCase(header));
    // Shortens name in place, so the lookups below see it without its unit.
    const RateUnit unit = UnitOffName(name);
    std::optional<ColumnName> known = KnownName(name);
    // Comes after the table, so a name listed there keeps its role, and before the first-word
    // rule, which would find nothing for a lone unit.
    if (!known && UnitNamed(name)) {
        // "miles" or "km" alone names a distance in that unit.
        return HeaderColumn{Distance, UnitNamed(name), false, false};
    }
    if (!known) {
        // "Date of run", "Time (h:mm:ss)": the first word of an English name.
        known = KnownName(name.substr(0, name.find(' ')));
        // These roles need the whole name to match, as a first word says too little: "Name of
        // gear" is no title and "Sport shoe" no sport. For the other roles it is enough: "Distance
        // covered (km)" has lost its unit already, fails as "distance covered", and is found as
        // "distance" in kilometres. A name of one word only repeats the failed lookup here.
        if (!known || known->role == Title || known->role == Type || known->role == Steps ||
            known->role == Cadence) {
            return std::nullopt;
        }
    }
    // The unit is passed on whatever the role. The UTC flag comes from the table entry alone,
    // never from the header's text.
    return HeaderColumn{known->role, unit.unit, unit.isSpeedPerSecond, known->isUtc};
}

std::optional<ColumnRole> RoleOfOption(std::string_view name) {
    // Only case is evened out here, not blanks or underscores; ParseColumnsOption has already
    // trimmed the name. The header names in other languages are not accepted, since this searches
    // the short table.
    const std::string lower = FoldedCase(name);
    for (const ColumnName& known : OPTION_NAMES) {
        if (known.name == lower) {
            return known.role;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<std::pair<std::string, std::string>>>
ParseColumnsOption(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    while (!text.empty()) {
        // Pairs part at every comma, so a header name that holds a comma cannot be given. Without
        // a further comma the pair runs to the end of the text.
        const size_t end = std::min(text.find(','), text.size());
        const std::string_view pair = text.substr(0, end);
        // The first '=' parts the pair, so a header name may hold others: "date=a=b" gives "date"
        // and "a=b".
        const size_t equals = pair.find('=');
        // The test for npos must come first, as the later ones compute positions from equals. An
        // empty pair, as between two commas in a row, has no '=' and refuses the whole text.
        if (equals == std::string_view::npos || Trim(pair.substr(0, equals)).empty() ||
            Trim(pair.substr(equals + 1)).empty()) {
            return std::nullopt;
        }
        // The pairs hold strings of their own and do not depend on the option's text. Whether the
        // role exists and the header has the column is checked later, in GiveColumn.
        pairs.emplace_back(Trim(pair.substr(0, equals)), Trim(pair.substr(equals + 1)));
        // After the last pair end is already the size, and remove_prefix must not go beyond it.
        // One comma at the very end is accepted: "date=Tag," leaves nothing and the loop stops.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    // Empty text never enters the loop and is refused here, so a result always holds at least one
    // pair.
    return pairs.empty() ? std::nullopt : std::optional(pairs);
}
