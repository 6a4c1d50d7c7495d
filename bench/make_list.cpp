// Writes a synthetic BBS list of a given size with the field spreads of real
// lists: one BBS per line, call sign, H-route (some with a grid square),
// location group in braces, CR LF line ends, and now and then a heading,
// comment or empty line. The same seed and mode give the same file.
//
//   tarnwell-make-list <output> <megabytes> [seed] [mode]
//
// Modes:
//   "realistic" (the default): about seven BBSs in ten in the 50 US states,
//     weighted by population, with the call prefixes (K, W, N, AA-AL), call
//     areas and zip prefixes of their state, and ordinary city names, the
//     big ones more often; the others in 30 countries with their own prefixes
//     (DL, G, F, VE, JA, ...), regions, cities and postcode shapes.
//   "fewhits": the same, except that Alaska is almost never there: a few
//     hundred of its BBSs in 500 MB (and as many per MB in any size), so that
//     searches for its state, zip prefix 995, cities and KL7 calls find a few
//     hundred lines among bytes that are all common.

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One row per state, found by its position in kStates: the weights in states_ and the city lists
// in stateCities_ use the same index, so rows carry no other key.
struct UsState {
  const char* code;
  double millions;      // people: how often its BBSs turn up
  // Kept as a character because UsCall joins it to the prefix as it is.
  char callArea;        // the digit of its call signs
  // Both ends are included. Prefixes below 100 lose their leading zero as numbers, and Digits puts
  // it back: Connecticut's 60 is written "060".
  int zipLow, zipHigh;  // first three digits of its zip codes
  // The order matters, as City favours the names near the front.
  const char* cities;   // '|' between names, the biggest first
};

// Zip prefixes, call areas and cities as they are; populations rounded.
const UsState kStates[] = {
    {"AL", 5.0, '4', 350, 369, "BIRMINGHAM|MONTGOMERY|HUNTSVILLE|MOBILE|TUSCALOOSA"},
    {"AK", 0.7, '7', 995, 999, "ANCHORAGE|FAIRBANKS|JUNEAU"},
    {"AZ", 7.2, '7', 850, 865, "PHOENIX|TUCSON|MESA|CHANDLER|FLAGSTAFF"},
    {"AR", 3.0, '5', 716, 729, "LITTLE ROCK|FORT SMITH|FAYETTEVILLE|JONESBORO"},
    {"CA", 39.5, '6', 900, 961,
     "LOS ANGELES|SAN DIEGO|SAN JOSE|SAN FRANCISCO|FRESNO|SACRAMENTO|LONG "
     "BEACH|OAKLAND|BAKERSFIELD|ANAHEIM|RIVERSIDE|STOCKTON|REDDING|EUREKA"},
    {"CO", 5.8, '0', 800, 816, "DENVER|COLORADO SPRINGS|AURORA|FORT COLLINS|BOULDER|PUEBLO"},
    {"CT", 3.6, '1', 60, 69, "BRIDGEPORT|NEW HAVEN|HARTFORD|STAMFORD|WATERBURY|NEWINGTON"},
    {"DE", 1.0, '3', 197, 199, "WILMINGTON|DOVER|NEWARK"},
    {"FL", 21.5, '4', 320, 349,
     "JACKSONVILLE|MIAMI|TAMPA|ORLANDO|ST PETERSBURG|TALLAHASSEE|PENSACOLA|GAINESVILLE"},
    {"GA", 10.7, '4', 300, 319, "ATLANTA|AUGUSTA|COLUMBUS|MACON|SAVANNAH|ATHENS"},
    {"HI", 1.5, '6', 967, 968, "HONOLULU|HILO|KAILUA"},
    {"ID", 1.8, '7', 832, 838, "BOISE|MERIDIAN|NAMPA|POCATELLO|IDAHO FALLS"},
    {"IL", 12.8, '9', 600, 629, "CHICAGO|AURORA|NAPERVILLE|JOLIET|ROCKFORD|SPRINGFIELD|PEORIA"},
    {"IN", 6.8, '9', 460, 479, "INDIANAPOLIS|FORT WAYNE|EVANSVILLE|SOUTH BEND|BLOOMINGTON"},
    {"IA", 3.2, '0', 500, 528, "DES MOINES|CEDAR RAPIDS|DAVENPORT|SIOUX CITY|AMES"},
    {"KS", 2.9, '0', 660, 679, "WICHITA|OVERLAND PARK|KANSAS CITY|TOPEKA|LAWRENCE"},
    {"KY", 4.5, '4', 400, 427, "LOUISVILLE|LEXINGTON|BOWLING GREEN|OWENSBORO"},
    {"LA", 4.7, '5', 700, 714, "NEW ORLEANS|BATON ROUGE|SHREVEPORT|LAFAYETTE"},
    {"ME", 1.4, '1', 39, 49, "PORTLAND|LEWISTON|BANGOR|AUGUSTA"},
    {"MD", 6.2, '3', 206, 219, "BALTIMORE|FREDERICK|ROCKVILLE|GAITHERSBURG|ANNAPOLIS"},
    {"MA", 7.0, '1', 10, 27, "BOSTON|WORCESTER|SPRINGFIELD|CAMBRIDGE|LOWELL|NEW BEDFORD"},
    {"MI", 10.1, '8', 480, 499, "DETROIT|GRAND RAPIDS|WARREN|LANSING|ANN ARBOR|FLINT"},
    {"MN", 5.7, '0', 550, 567, "MINNEAPOLIS|ST PAUL|ROCHESTER|DULUTH|BLOOMINGTON"},
    {"MS", 3.0, '5', 386, 397, "JACKSON|GULFPORT|SOUTHAVEN|HATTIESBURG|BILOXI"},
    {"MO", 6.2, '0', 630, 658, "KANSAS CITY|ST LOUIS|SPRINGFIELD|COLUMBIA|INDEPENDENCE"},
    {"MT", 1.1, '7', 590, 599, "BILLINGS|MISSOULA|GREAT FALLS|BOZEMAN|HELENA"},
    {"NE", 2.0, '0', 680, 693, "OMAHA|LINCOLN|BELLEVUE|GRAND ISLAND"},
    {"NV", 3.1, '7', 889, 898, "LAS VEGAS|HENDERSON|RENO|CARSON CITY"},
    {"NH", 1.4, '1', 30, 38, "MANCHESTER|NASHUA|CONCORD|DOVER"},
    {"NJ", 9.3, '2', 70, 89, "NEWARK|JERSEY CITY|PATERSON|ELIZABETH|TRENTON|CAMDEN"},
    {"NM", 2.1, '5', 870, 884, "ALBUQUERQUE|LAS CRUCES|RIO RANCHO|SANTA FE|ROSWELL"},
    {"NY", 20.2, '2', 100, 149, "NEW YORK|BUFFALO|ROCHESTER|YONKERS|SYRACUSE|ALBANY|ITHACA|BINGHAMTON"},
    {"NC", 10.4, '4', 270, 289, "CHARLOTTE|RALEIGH|GREENSBORO|DURHAM|WINSTON SALEM|ASHEVILLE"},
    {"ND", 0.8, '0', 580, 588, "FARGO|BISMARCK|GRAND FORKS|MINOT"},
    {"OH", 11.8, '8', 430, 458, "COLUMBUS|CLEVELAND|CINCINNATI|TOLEDO|AKRON|DAYTON|SPRINGFIELD"},
    {"OK", 4.0, '5', 730, 749, "OKLAHOMA CITY|TULSA|NORMAN|BROKEN ARROW|LAWTON"},
    {"OR", 4.2, '7', 970, 979, "PORTLAND|SALEM|EUGENE|GRESHAM|BEND|SPRINGFIELD"},
    {"PA", 13.0, '3', 150, 196, "PHILADELPHIA|PITTSBURGH|ALLENTOWN|ERIE|READING|SCRANTON|LANCASTER"},
    {"RI", 1.1, '1', 28, 29, "PROVIDENCE|WARWICK|CRANSTON|PAWTUCKET"},
    {"SC", 5.1, '4', 290, 299, "CHARLESTON|COLUMBIA|GREENVILLE|SPARTANBURG"},
    {"SD", 0.9, '0', 570, 577, "SIOUX FALLS|RAPID CITY|ABERDEEN"},
    {"TN", 6.9, '4', 370, 385, "NASHVILLE|MEMPHIS|KNOXVILLE|CHATTANOOGA|CLARKSVILLE"},
    {"TX", 29.1, '5', 750, 799,
     "HOUSTON|SAN ANTONIO|DALLAS|AUSTIN|FORT WORTH|EL PASO|ARLINGTON|CORPUS CHRISTI|LUBBOCK|AMARILLO|WACO"},
    {"UT", 3.3, '7', 840, 847, "SALT LAKE CITY|WEST VALLEY CITY|PROVO|OGDEN|ST GEORGE"},
    {"VT", 0.6, '1', 50, 59, "BURLINGTON|RUTLAND|MONTPELIER"},
    {"VA", 8.6, '4', 220, 246, "VIRGINIA BEACH|NORFOLK|CHESAPEAKE|RICHMOND|ARLINGTON|ROANOKE"},
    {"WA", 7.7, '7', 980, 994, "SEATTLE|SPOKANE|TACOMA|VANCOUVER|BELLEVUE|OLYMPIA"},
    {"WV", 1.8, '8', 247, 268, "CHARLESTON|HUNTINGTON|MORGANTOWN|PARKERSBURG"},
    {"WI", 5.9, '9', 530, 549, "MILWAUKEE|MADISON|GREEN BAY|KENOSHA|RACINE|OSHKOSH"},
    {"WY", 0.6, '7', 820, 831, "CHEYENNE|CASPER|LARAMIE|GILLETTE"},
};

// One row per country, found by its position in kCountries, which countries_ and the three split
// lists share.
struct Country {
  const char* code;
  const char* continent;
  // Only the ratio to the other rows counts. The weights add up to 67, so Germany's 9 gives it
  // about 13 in 100 of the foreign lines.
  double weight;         // how often its BBSs turn up
  // ForeignLine looks at the last character: "DB0" is used as it stands, while "DL" gets a random
  // digit.
  const char* prefixes;  // call prefixes, digit included where there is a fixed one
  // An entry may hold several parts with the dot between them, as "#SCON.ON"; it is copied whole.
  const char* regions;   // parts of the H-route before the country
  const char* cities;
  // Also the width to which Digits fills up with zeros. With 0 the two bounds below are not read.
  int postcodeDigits;  // 0: letters and digits, as the UK's and Canada's
  // Both ends are included, and they may have fewer digits than the postcode: Norway's 1 with a
  // width of 4 gives "0001".
  int postcodeLow, postcodeHigh;
};

const Country kCountries[] = {
    {"DEU", "EU", 9, "DB0|DK0|DL|DF|DG|DJ|DO|DC", "#BAY|#BW|#NRW|#HES|#NDS|#SAX|#BER|#SH",
     "BERLIN|HAMBURG|MUENCHEN|KOELN|FRANKFURT|STUTTGART|DUESSELDORF|LEIPZIG|DORTMUND|ESSEN", 5, 1067, 98999},
    {"GBR", "EU", 6, "GB7|G0|G4|G8|M0|2E0", "#32|#42|#24|#11|#45|#57",
     "LONDON|BIRMINGHAM|MANCHESTER|LEEDS|GLASGOW|BRISTOL|LIVERPOOL|EDINBURGH", 0, 0, 0},
    {"FRA", "EU", 4, "F5|F6|F1|F4|F8", "#IDF|#PACA|#BRE|#ARA|#OCC",
     "PARIS|MARSEILLE|LYON|TOULOUSE|NICE|NANTES|STRASBOURG|BORDEAUX", 5, 1000, 95999},
    {"CAN", "NOAM", 5, "VE3|VE2|VA3|VE7|VE6|VE1|VA7", "#SCON.ON|#EON.ON|#QC|#BC|#AB|#NS",
     "TORONTO|MONTREAL|CALGARY|OTTAWA|EDMONTON|VANCOUVER|WINNIPEG|HALIFAX", 0, 0, 0},
    {"JPN", "ASIA", 5, "JA1|JH1|JR3|JE6|JF1|JA3|JK2", "#13|#27|#23|#01|#40",
     "TOKYO|YOKOHAMA|OSAKA|NAGOYA|SAPPORO|FUKUOKA|KOBE|KYOTO", 3, 100, 989},
    {"ITA", "EU", 4, "IK2|IZ5|I0|IW3|IK8|IZ1", "#LOM|#LAZ|#PIE|#CAM|#VEN|#TOS",
     "ROMA|MILANO|NAPOLI|TORINO|PALERMO|GENOVA|BOLOGNA|FIRENZE", 5, 100, 98168},
    {"ESP", "EU", 3, "EA1|EA4|EA7|EB3|EA5|EC2", "#MAD|#CAT|#AND|#VAL|#GAL",
     "MADRID|BARCELONA|VALENCIA|SEVILLA|ZARAGOZA|MALAGA|BILBAO", 5, 1000, 52080},
    {"NLD", "EU", 2, "PI1|PA|PD|PE|PA3", "#NH|#ZH|#UT|#GLD",
     "AMSTERDAM|ROTTERDAM|DEN HAAG|UTRECHT|EINDHOVEN|GRONINGEN", 4, 1000, 9999},
    {"BEL", "EU", 1.5, "ON4|ON5|ON6|ON0", "#ANT|#VLB|#OVL|#BRU",
     "BRUSSEL|ANTWERPEN|GENT|CHARLEROI|LIEGE|BRUGGE", 4, 1000, 9999},
    {"AUT", "EU", 1.5, "OE1|OE3|OE5|OE6|OE8", "#W|#NOE|#OOE|#STM", "WIEN|GRAZ|LINZ|SALZBURG|INNSBRUCK", 4,
     1010, 9992},
    {"CHE", "EU", 1.5, "HB9|HB3", "#ZH|#BE|#GE|#VD|#TI", "ZUERICH|GENEVE|BASEL|BERN|LAUSANNE|LUGANO", 4, 1000,
     9658},
    {"SWE", "EU", 1.5, "SM5|SA0|SK7|SM0|SM6", "#AB|#O|#M|#E", "STOCKHOLM|GOTEBORG|MALMO|UPPSALA|LINKOPING", 3,
     100, 984},
    {"NOR", "EU", 1, "LA1|LA2|LB9|LA6", "#OS|#HO|#ST", "OSLO|BERGEN|TRONDHEIM|STAVANGER", 4, 1, 9991},
    {"FIN", "EU", 1, "OH2|OH3|OG6|OH6", "#UUS|#PIR|#PPM", "HELSINKI|ESPOO|TAMPERE|VANTAA|OULU|TURKU", 5, 100,
     98999},
    {"DNK", "EU", 1, "OZ1|OZ5|OZ7|OZ0", "#SJ|#JY|#FY", "KOBENHAVN|AARHUS|ODENSE|AALBORG", 4, 1000, 9990},
    {"POL", "EU", 2, "SP5|SQ9|SR6|SP2|SP9", "#MZ|#MA|#SL|#DS", "WARSZAWA|KRAKOW|LODZ|WROCLAW|POZNAN|GDANSK",
     0, 0, 0},
    {"CZE", "EU", 1, "OK1|OL2|OK2|OK5", "#PHA|#JHM|#MSK", "PRAHA|BRNO|OSTRAVA|PLZEN", 3, 100, 799},
    {"HUN", "EU", 1, "HA5|HG8|HA1|HA7", "#BP|#PE|#HB", "BUDAPEST|DEBRECEN|SZEGED|MISKOLC|PECS", 4, 1011,
     9985},
    {"PRT", "EU", 1, "CT1|CS7|CT2|CQ7", "#LIS|#PRT|#SET", "LISBOA|PORTO|BRAGA|COIMBRA", 4, 1000, 9970},
    {"IRL", "EU", 0.8, "EI2|EI7|EI8|EI3", "#D|#C|#G", "DUBLIN|CORK|GALWAY|LIMERICK", 0, 0, 0},
    {"AUS", "OC", 3, "VK2|VK3|VK4|VK5|VK6|VK7", "#NSW|#VIC|#QLD|#SA|#WA",
     "SYDNEY|MELBOURNE|BRISBANE|PERTH|ADELAIDE|HOBART|CANBERRA", 4, 2000, 7999},
    {"NZL", "OC", 1, "ZL1|ZL2|ZL3|ZL4", "#AKL|#WLG|#CAN", "AUCKLAND|WELLINGTON|CHRISTCHURCH|HAMILTON|DUNEDIN",
     4, 600, 9893},
    {"BRA", "SOAM", 2, "PY1|PY2|PU2|PP5|PT7", "#SP|#RJ|#MG|#RS",
     "SAO PAULO|RIO DE JANEIRO|BRASILIA|SALVADOR|FORTALEZA|CURITIBA", 5, 1000, 98999},
    {"ARG", "SOAM", 1, "LU1|LU5|LW3|LU7", "#BA|#CBA|#SF", "BUENOS AIRES|CORDOBA|ROSARIO|MENDOZA|LA PLATA", 4,
     1000, 9410},
    {"ZAF", "AF", 1, "ZS1|ZS6|ZR6|ZS5", "#WC|#GP|#KZN",
     "JOHANNESBURG|CAPE TOWN|DURBAN|PRETORIA|PORT ELIZABETH", 4, 1, 9992},
    {"MEX", "NOAM", 1.5, "XE1|XE2|XE3|XF1", "#CMX|#JAL|#NL",
     "MEXICO CITY|GUADALAJARA|MONTERREY|PUEBLA|TIJUANA|LEON", 5, 1000, 98999},
    {"RUS", "EU", 2, "UA3|RA3|RV6|UA9|RK3", "#MOW|#SPE|#SVE",
     "MOSKVA|SANKT PETERBURG|NOVOSIBIRSK|YEKATERINBURG|KAZAN", 6, 101000, 694999},
    {"UKR", "EU", 1, "UR5|UT1|UR3|UX0", "#KV|#KH|#OD", "KYIV|KHARKIV|ODESA|DNIPRO|LVIV", 5, 1001, 94999},
    {"ISR", "ASIA", 0.7, "4X1|4Z5|4X4|4X6", "#TA|#HA|#JM", "TEL AVIV|JERUSALEM|HAIFA|BEER SHEVA", 5, 10000,
     98999},
    {"KOR", "ASIA", 1, "HL1|DS1|HL5|DS4", "#SEL|#PUS|#ICN", "SEOUL|BUSAN|INCHEON|DAEGU|DAEJEON", 5, 1000,
     63999},
};

// Cuts at each '|' and keeps empty parts. Even an empty text gives one part, so the lists made
// here are never empty, which Pick needs when it is given their size.
std::vector<std::string> Split(std::string_view text) {
  std::vector<std::string> parts;
  for (std::size_t at = 0;;) {
    const std::size_t bar = text.find('|', at);
    // After the last bar the count is npos minus `at`, far too long, and substr cuts it to the end
    // of the text. For "A|B" the second round has at = 2 and takes "B".
    parts.emplace_back(text.substr(at, bar - at));
    if (bar == std::string_view::npos) return parts;
    at = bar + 1;
  }
}

// Makes the lines one at a time. Every random choice draws from the one generator random_, so a
// draw added, dropped or moved changes the rest of the list for a given seed. The tables are split
// once in the constructor, since Line runs millions of times for a big list.
class ListMaker {
 public:
  // `alaskaPerMb`: the Alaskan BBSs per MB of list wanted; negative: as many
  // as its people give.
  ListMaker(unsigned seed, double alaskaPerMb) : random_(seed) {
    std::vector<double> weights;
    for (const UsState& state : kStates) {
      // The string_view makes this compare the letters; == on two plain char pointers would
      // compare addresses.
      const bool alaska = std::string_view(state.code) == "AK";
      // With a rate given, a weight of 0 keeps Alaska out of the draw by population, so that its
      // lines come only from the separate chance in Line. Otherwise the usual 0.7 of 330.8 million
      // would add about one line in 675.
      weights.push_back(alaska && alaskaPerMb >= 0 ? 0.0 : state.millions);
      stateCities_.push_back(Split(state.cities));
    }
    // The distribution returns positions in `weights`, which were pushed in table order and so are
    // positions in kStates.
    states_ = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
    // The vector is used again for the countries; states left in it would shift every country's
    // index.
    weights.clear();
    for (const Country& country : kCountries) {
      weights.push_back(country.weight);
      countryPrefixes_.push_back(Split(country.prefixes));
      countryRegions_.push_back(Split(country.regions));
      countryCities_.push_back(Split(country.cities));
    }
    countries_ = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
    // About 60 bytes a line: the chance of an Alaskan line.
    alaskaChance_ = alaskaPerMb >= 0 ? alaskaPerMb * 60 / 1e6 : 0.0;
  }

  std::string Line() {
    // One draw settles the three odd lines, each once in 2000 on average. The other 1997 values go
    // on to a BBS line.
    const std::size_t other = Pick(2000);
    if (other == 0) return "; ---- BBS list continues, send corrections to the sysop ----";
    if (other == 1) return "";
    if (other == 2) return "CALL      H-ROUTE                           { CITY STATE ZIP }";
    // The chance is tested before the split between US and foreign lines, so it holds for nearly
    // all lines. At 0.8 per MB it is 0.8 * 60 / 1e6 = 0.000048; 500 MB hold some 8.3 million
    // lines, which gives about 400. The test for > 0 comes first so that no number is drawn when
    // no rate is set.
    if (alaskaChance_ > 0 && std::uniform_real_distribution<double>(0, 1)(random_) < alaskaChance_) {
      return UsLine(1);  // Alaska's place in kStates
    }
    // Pick(10) gives 0 to 9, and the seven values 0 to 6 mean a US line.
    return Pick(10) < 7 ? UsLine(states_(random_)) : ForeignLine(countries_(random_));
  }

 private:
  // A number from 0 to n - 1, each equally likely. The distribution includes its upper bound,
  // hence the - 1; n must be at least 1, because 0 would wrap round to the largest size_t.
  std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  char Letter() { return static_cast<char>('A' + Pick(26)); }
  std::string Letters(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += Letter();
    return s;
  }
  // The big cities of a place come up far more often than the small ones.
  const std::string& City(const std::vector<std::string>& cities) {
    // Draws a position, then a second one no further back than the first. With three cities the
    // chances are 11, 5 and 2 in 18: the first can follow from any `a`, the last only from a = 2.
    // The reference returned points into the list passed in.
    const std::size_t a = Pick(cities.size());
    return cities[Pick(a + 1)];
  }
  // Draws a number from low to high, both included, and fills it up with zeros on the left: 7 with
  // a width of 2 gives "07".
  std::string Digits(int low, int high, int width) {
    std::string s = std::to_string(std::uniform_int_distribution<int>(low, high)(random_));
    // The min keeps the subtraction from going below zero, which would wrap to a huge count; a
    // number longer than the width is written whole.
    return std::string(static_cast<std::size_t>(width) - std::min(s.size(), static_cast<std::size_t>(width)),
                       '0') +
           s;
  }
  std::string Grid() {
    // The braces make a string of these two characters. Round brackets would select the
    // constructor taking a count and a character. Pick(18) gives the letters A to R, the range of
    // a Maidenhead field.
    return std::string{static_cast<char>('A' + Pick(18)), static_cast<char>('A' + Pick(18))} +
           std::to_string(Pick(10)) + std::to_string(Pick(10));
  }
  // Call signs are padded to a column, more or less.
  std::string Pad(std::string call) {
    // A call shorter than 8 characters is filled up to 8, and a longer one still gets two spaces.
    // The calls built below have at most 6, so they end at column 8, or 9 with the extra space.
    call.append(call.size() < 8 ? 8 - call.size() : 2, ' ');
    if (Pick(3) == 0) call += ' ';
    return call;
  }

  // Builds prefix, call area digit and suffix. Alaska and Hawaii take a branch of their own, since
  // their second letter is fixed.
  std::string UsCall(const UsState& state) {
    const std::string_view code = state.code;
    std::string prefix;
    if (code == "AK" || code == "HI") {
      const char second = code == "AK" ? 'L' : 'H';
      // Repeated letters serve as weights: K comes up four times in seven, the others once each.
      // The arrays further down work the same way, and the number given to Pick must match their
      // length.
      static const char firsts[] = {'K', 'K', 'K', 'K', 'W', 'N', 'A'};
      prefix = {firsts[Pick(7)], second};
    } else {
      // Of twenty values, 8 give a single letter, 10 give K, W or N with a second letter, and 2
      // give A with a second letter.
      const std::size_t shape = Pick(20);
      if (shape < 8) {
        static const char singles[] = {'K', 'K', 'K', 'W', 'W', 'W', 'N', 'N'};
        prefix = std::string(1, singles[Pick(8)]);
      } else if (shape < 18) {
        static const char firsts[] = {'K', 'K', 'W', 'W', 'N'};
        // KL, KH and the like are Alaska's and Hawaii's.
        char second = Letter();
        while (second == 'L' || second == 'H') second = Letter();
        prefix = {firsts[Pick(5)], second};
      } else {
        prefix = {'A', static_cast<char>('A' + Pick(12))};
      }
    }
    // A single-letter prefix gets 2 or 3 letters after the digit, a two-letter one 1 to 3, so a
    // call has 4 to 6 characters.
    const std::size_t suffix = prefix.size() == 1 ? 2 + Pick(2) : 1 + Pick(3);
    return prefix + state.callArea + Letters(suffix);
  }

  // `index` must be a position in kStates and is not checked; it comes from states_ or is the
  // fixed 1 for Alaska.
  std::string UsLine(std::size_t index) {
    const UsState& state = kStates[index];
    std::string line = Pad(UsCall(state));
    if (Pick(3) == 0) line += "." + Grid();
    static const char* const compass[] = {"N", "S", "E", "W", "C", "NE", "SE", "NW", "SW"};
    line += std::string(".#") + compass[Pick(9)] + state.code + "." + state.code + ".USA.NOAM";
    // The zip code is made in two pieces, each padded by itself: for Connecticut 61 and 3 become
    // "061" and "03", together "06103".
    line += " { " + City(stateCities_[index]) + " " + state.code + " " +
            Digits(state.zipLow, state.zipHigh, 3) + Digits(0, 99, 2) + " }";
    return line;
  }

  std::string ForeignLine(std::size_t index) {
    const Country& country = kCountries[index];
    const std::vector<std::string>& prefixes = countryPrefixes_[index];
    std::string call = prefixes[Pick(prefixes.size())];
    // Without this a prefix such as "DL" would give a call with no digit.
    if (call.back() < '0' || call.back() > '9') call += static_cast<char>('0' + Pick(10));
    // The call has its digit by now. Only one-letter prefixes are still two characters long, as
    // "G0", and they get exactly 3 letters; the others get 2 or 3. Calls thus have 5 or 6
    // characters.
    call += Letters(call.size() >= 3 ? 2 + Pick(2) : 3);
    std::string line = Pad(call);
    if (Pick(2) == 0) line += "." + Grid();
    const std::vector<std::string>& regions = countryRegions_[index];
    line += "." + regions[Pick(regions.size())] + "." + country.code + "." + country.continent;
    std::string postcode;
    if (country.postcodeDigits > 0) {
      postcode = Digits(country.postcodeLow, country.postcodeHigh, country.postcodeDigits);
    } else {
      // One or two letters and a number from 1 to 20 without padding, from "A1" to "ZZ20".
      postcode = Letters(1 + Pick(2)) + std::to_string(1 + Pick(20));
    }
    line += " { " + City(countryCities_[index]) + " " + postcode + " }";
    return line;
  }

  // The standard fixes the numbers mt19937 gives for a seed, but not how the distributions turn
  // them into results, so another standard library may write a different list.
  std::mt19937 random_;
  std::discrete_distribution<std::size_t> states_;
  std::discrete_distribution<std::size_t> countries_;
  std::vector<std::vector<std::string>> stateCities_;
  std::vector<std::vector<std::string>> countryPrefixes_;
  std::vector<std::vector<std::string>> countryRegions_;
  std::vector<std::vector<std::string>> countryCities_;
  // Stays 0 when no rate is asked for, and Line then skips the Alaskan draw.
  double alaskaChance_ = 0;
};

}  // namespace

// Returns 2 for wrong arguments, 1 when the output cannot be opened, written or closed, and 0
// otherwise.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT MEGABYTES [SEED] [realistic|fewhits]\n", argv[0]);
    return 2;
  }
  // Checked before the output is opened, so a mistyped mode leaves an existing file as it was. The
  // mode is the fourth argument and can only be given after a seed.
  const std::string mode = argc > 4 ? argv[4] : "realistic";
  if (mode != "realistic" && mode != "fewhits") {
    std::fprintf(stderr, "unknown mode %s: realistic or fewhits\n", mode.c_str());
    return 2;
  }
  const double megabytes = std::atof(argv[2]);
  const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1u;
  // Binary mode keeps the CR LF pairs as they are on platforms that translate line ends. An
  // existing file is emptied.
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  // A few hundred Alaskan lines in 500 MB.
  ListMaker maker(seed, mode == "fewhits" ? 400.0 / 500 : -1.0);
  // Megabytes are millions of bytes here, not 1,048,576. A size of 0 skips the loop and leaves an
  // empty file.
  const auto limit = static_cast<unsigned long long>(megabytes * 1e6);
  unsigned long long written = 0;
  std::string chunk;
  while (written < limit) {
    chunk.clear();
    // Lines collect up to about 1 MiB for each write. The second test counts the bytes still
    // waiting in the chunk, so the list ends with the first whole line that reaches the limit:
    // with a limit of 100 and lines of 62 bytes it stops at 124.
    while (chunk.size() < (1u << 20) && written + chunk.size() < limit) {
      chunk += maker.Line();
      chunk += "\r\n";
    }
    if (std::fwrite(chunk.data(), 1, chunk.size(), out) != chunk.size()) {
      std::perror(argv[1]);
      return 1;
    }
    written += chunk.size();
  }
  // Closing writes out what stdio still holds, so a full disk may show up only here.
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
