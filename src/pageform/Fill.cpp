#include "Fill.h"

#include "advert/Advertisement.h"
#include "core/TextOps.h"

void RunFill(const FillInput& in, Page& page, const Notify& notify, const FillProgress& progress,
             bool& anyFieldFilled, bool& stepResult) {
    if (in.rows.isEmpty()) return;
    anyFieldFilled = false;
    if (text::IsBlank(in.sourceText)) return;
    const auto fields = AdFields();
    const int last = int(in.rows.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        if (progress.step) progress.step(i, last);
        // Messages ran just now: if the page's field list or the board changed, the rows no
        // longer describe what would be written, so the fill ends here.
        if (progress.stillSame && !progress.stillSame()) break;
        const FieldRow& row = in.rows[i];
        for (const int field : AdFillOrder()) {
            const AdField& f = fields[field];
            if (text::Trim(in.boardField(QLatin1StringView(f.boardField))) != row.Name) continue;
            QString text;
            if (*f.boardOwn) text = in.boardField(QLatin1StringView(f.boardOwn));
            if (!*f.boardOwn || text::IsBlank(text)) text = in.ad ? in.ad->value(field) : QString();
            stepResult = SetControlValue(page, row.Name, row.Type, row.innerHTML, text, notify);
            if (stepResult) anyFieldFilled = true;
            break;
        }
    }
    if (progress.done) progress.done();
}
