#include "gui/common/FitGridColumns.h"

#include "gui/common/HourglassCursor.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QTableWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace velor {
namespace {

// Shaping a text is costly, so large grids are not measured text by text: every text is
// ranked by the sum of its characters' advances (for Latin text this differs from the shaped
// width by kerning only), and only the texts ranked highest are measured exactly. Texts that
// shaping may change further (other scripts, combining marks) are always measured.
constexpr size_t kExactlyMeasured = 24;

class ColumnMeasure {
public:
    explicit ColumnMeasure(const QFontMetrics& fm) : m_fm(fm) { m_advance.fill(-1); }

    // Width of the widest text of the list with `pad` appended.
    int widest(const std::vector<QString>& texts, const QString& pad)
    {
        const int padEstimate = std::max(estimateOf(pad), 0);
        std::vector<std::pair<int, size_t>> ranked;
        ranked.reserve(texts.size());
        QSet<QString> measured;
        int exact = 0;
        for (size_t i = 0; i < texts.size(); ++i) {
            const int estimate = estimateOf(texts[i]);
            if (estimate >= 0) {
                ranked.emplace_back(estimate + padEstimate, i);
            } else if (!measured.contains(texts[i])) {
                measured.insert(texts[i]);
                exact = std::max(exact, m_fm.horizontalAdvance(texts[i] + pad));
            }
        }
        const size_t n = std::min(ranked.size(), kExactlyMeasured);
        std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(n), ranked.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t i = 0; i < n; ++i)
            exact = std::max(exact, m_fm.horizontalAdvance(texts[ranked[i].second] + pad));
        if (ranked.size() > n)
            exact = std::max(exact, ranked[n].first);
        return exact;
    }

private:
    // Sum of the character advances, or -1 when the text needs shaping.
    int estimateOf(const QString& text)
    {
        int sum = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x20 || u >= m_advance.size() || (u >= 0x7F && u < 0xA0))
                return -1;
            int& a = m_advance[u];
            if (a < 0)
                a = m_fm.horizontalAdvance(c);
            sum += a;
        }
        return sum;
    }

    const QFontMetrics& m_fm;
    std::array<int, 0x250> m_advance; // Basic Latin to Latin Extended-B
};

} // namespace

void FitGridColumns(QTableWidget* grid)
{
    if (!grid)
        return;
    HourglassCursor hourglass;
    const QFontMetrics fm(grid->font());
    QScreen* scr = grid->screen() ? grid->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = scr ? scr->geometry().width() : 1024;
    const int cap = static_cast<int>(std::nearbyint((screenWidth * 0.9 - 130) * 0.6));
    const int columns = std::min(grid->columnCount(), 101);
    ColumnMeasure measure(fm);
    const QString pad = QStringLiteral("88");
    std::vector<QString> texts;
    for (int c = 0; c < columns; ++c) {
        texts.clear();
        texts.reserve(static_cast<size_t>(grid->rowCount()) + 1);
        if (const QTableWidgetItem* h = grid->horizontalHeaderItem(c))
            texts.push_back(h->text());
        for (int r = 0; r < grid->rowCount(); ++r)
            if (const QTableWidgetItem* item = grid->item(r, c))
                texts.push_back(item->text());
        const int width = std::min(std::max(10, measure.widest(texts, pad)), std::max(cap, 10));
        grid->setColumnWidth(c, width + 10);
    }
}

} // namespace velor
