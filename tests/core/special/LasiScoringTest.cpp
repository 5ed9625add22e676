/*
 * Checks the Lasi scoring helpers against a table of worked cases, then the range limits,
 * captions, texts, colours and list texts shown around them. Each Fall row gives a selection of
 * list positions and the results Lasi::berechne must yield: the time factor, the male and female
 * sums, the point-value texts and the risk ranges. The point value is the time factor times the
 * sum. The first example gives 4 × 6 = 24 for men and 4 × 11 = 44 for women, which fall in ranges
 * 2 and 3.
 */
#include "special/LasiScoring.h"

#include <gtest/gtest.h>

using namespace velor;

namespace {

// One worked case: the selection fed to Lasi::berechne and every result it must produce.
struct Fall {
    const char* name;
    TLasiEingabe in;
    int zeit, summeM, summeF;
    // Expected texts of Lasi::punktwertText; "-" goes with a range of 0, that is, an incomplete
    // input.
    const char* punktwertM;
    const char* punktwertF;
    int bereichM, bereichF;
};

} // namespace

TEST(LasiScoringTest, WorkedCases)
{
    // zw1, zw2, zw3, last, aufschlag, haltung, ausf
    const Fall faelle[] = {
        {"nothing chosen", {}, 0, 1, 1, "-", "-", 0, 0},
        {"example: lifting 40-200, 15-20 kg, slightly bent, unstable load",
         {3, 0, 0, 4, 0, 1, 3},
         4,
         6,
         11,
         "24",
         "44",
         2,
         3},
        {"T is the largest of the three time lists",
         {3, 4, 0, 1, 0, 0, 0},
         6,
         2,
         2,
         "12",
         "12",
         2,
         2},
        {"T from the third list", {1, 0, 6, 1, 0, 0, 0}, 10, 2, 2, "20", "20", 2, 2},
        {"posture 0 with -3 gives 1, not -2", {1, 0, 0, 1, -3, 0, 0}, 1, 2, 2, "2", "2", 1, 1},
        {"posture 3 with +3", {1, 0, 0, 1, 3, 3, 0}, 1, 12, 12, "12", "12", 2, 2},
        {"time but no load is incomplete", {0, 2, 0, 0, 0, 2, 4}, 2, 6, 6, "-", "-", 0, 0},
        {"load but no time is incomplete", {0, 0, 0, 8, 0, 0, 0}, 0, 26, 26, "-", "-", 0, 0},
        {"exactly 10 (women 28)", {1, 0, 0, 7, 0, 1, 1}, 1, 10, 28, "10", "28", 2, 3},
        {"just below 10 (women 27)", {1, 0, 0, 7, 0, 0, 1}, 1, 9, 27, "9", "27", 1, 3},
        {"exactly 50", {6, 0, 0, 3, 0, 1, 1}, 10, 5, 7, "50", "70", 4, 4},
        {"women heavier: 25 kg class", {0, 0, 1, 6, 0, 0, 0}, 1, 5, 26, "5", "26", 1, 3},
        {"positions beyond the lists count as 0", {7, 9, -1, 9, 4, 4, 5}, 0, 1, 1, "-", "-", 0, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const TLasiErgebnis r = Lasi::berechne(f.in);
        EXPECT_EQ(r.zeit, f.zeit);
        EXPECT_EQ(r.summeM, f.summeM);
        EXPECT_EQ(r.summeF, f.summeF);
        EXPECT_EQ(Lasi::punktwertText(r, true), QString::fromLatin1(f.punktwertM));
        EXPECT_EQ(Lasi::punktwertText(r, false), QString::fromLatin1(f.punktwertF));
        EXPECT_EQ(r.bereichM, f.bereichM);
        EXPECT_EQ(r.bereichF, f.bereichF);
        // Completeness is not listed per case: a case counts as complete exactly when its expected
        // male range is not 0.
        EXPECT_EQ(r.vollstaendig, f.bereichM != 0);
    }
}

TEST(LasiScoringTest, RangeBoundariesCaptionsTextsAndColours)
{
    // Both edges of every range: 0 to 9 give 1, 10 to 24 give 2, 25 to 49 give 3, and 50 upward,
    // up to 350 here, give 4.
    const std::pair<int, int> grenzen[] = {{0, 1},  {9, 1},  {10, 2}, {24, 2},
                                           {25, 3}, {49, 3}, {50, 4}, {350, 4}};
    for (const auto& [punktwert, bereich] : grenzen)
        EXPECT_EQ(Lasi::risikobereich(punktwert), bereich) << punktwert;

    EXPECT_EQ(Lasi::bereichCaption(0), "Risikobereich: - -");
    EXPECT_EQ(Lasi::bereichCaption(3), "Risikobereich: 3");
    EXPECT_EQ(Lasi::bereichText(0),
              "Die Eingaben sind unvollständig. Es ist keine Einstufung möglich.");
    EXPECT_TRUE(Lasi::bereichText(1).startsWith("Geringe Beanspruchung."));
    EXPECT_TRUE(Lasi::bereichText(2).endsWith(
        "Für diesen Personenkreis sind Gestaltungsmaßnahmen sinnvoll."));
    EXPECT_TRUE(Lasi::bereichText(3).startsWith("Wesentlich erhöhte Belastung."));
    EXPECT_EQ(Lasi::bereichText(4),
              "Hohe Belastung. Körperliche Überbeanspruchung ist wahrscheinlich. "
              "Gestaltungsmaßnahmen sind erforderlich.");
    EXPECT_EQ(Lasi::bereichFarbe(1), QColor(0, 255, 0));
    EXPECT_EQ(Lasi::bereichFarbe(2), QColor(255, 255, 0));
    EXPECT_EQ(Lasi::bereichFarbe(3), QColor(255, 128, 0));
    EXPECT_EQ(Lasi::bereichFarbe(4), QColor(255, 0, 0));
}

TEST(LasiScoringTest, ListTextsKeepTheirLeadingBlanks)
{
    // List sizes must match the exported entry counts. Entries keep their leading blanks, and item
    // 8 of the load list has two of them.
    EXPECT_EQ(Lasi::zeitTexte(0).size(), Lasi::kZeitEintraege);
    EXPECT_EQ(Lasi::zeitTexte(1).at(3), " 15 min bis < 1 Std.");
    EXPECT_EQ(Lasi::zeitTexte(2).at(6), " >= 16 km");
    EXPECT_EQ(Lasi::lastTexte().size(), Lasi::kLastEintraege);
    EXPECT_EQ(Lasi::lastTexte().at(8), "  >= 40 kg");
    EXPECT_EQ(Lasi::ausfTexte().size(), Lasi::kAusfEintraege);
    EXPECT_EQ(Lasi::ausfTexte().at(1), " ungünstige ergonomische Bedingungen");
}
