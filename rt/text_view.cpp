// The text view: the first and last row that printing scrolls between.
// Rows are kept 0-based with -1 for "not known yet"; callers see them 1-based.
#include "rt/console_text.h"
#include "rt/runtime.h"

namespace vq {

namespace {

int view_first = -1;
int view_last = -1;

// rt_text_view packs the 1-based last row into bits 16-30 of its result, so
// no row beyond 0x7FFF (1-based) can be told; no console has that many.
// Keeping stored rows below it also keeps every later +1 from overflowing.
constexpr int ROW_LIMIT = 0x7FFF;

bool storable_row(int row) { return row >= -1 && row < ROW_LIMIT; }

// -1 stands for "not known yet"; two known rows must be in order.
bool storable_rows(int first, int last) {
    return storable_row(first) && storable_row(last) && (first < 0 || last < 0 || first <= last);
}

int text_height() {
    int rows = 0;
    if (rt_hooks().get_text_size) rt_hooks().get_text_size(nullptr, &rows);
    else con_get_text_size(nullptr, &rows);
    return rows > 0 ? rows : 25;
}

}  // namespace

extern "C" int rt_view_rows_set(int first, int last) {
    if (!storable_rows(first, last)) {
        rt_set_error(VQ_ERR_FAILED);
        return view_last;
    }
    view_first = first;
    view_last = last;
    rt_set_error(VQ_OK);
    return last;
}

extern "C" void rt_view_rows_get(int *first, int *last) {
    if (view_last < 0) view_last = text_height() - 1;
    if (first) *first = (view_first < 0 ? 0 : view_first) + 1;
    if (last) *last = view_last + 1;
}

extern "C" void rt_view_rows_forget(void) { view_first = view_last = -1; }

extern "C" int rt_text_view(int first, int last, int move_cursor) {
    int height = text_height();
    int current_first = 0;
    int current_last = 0;
    rt_view_rows_get(&current_first, &current_last);

    int top = first > 0 ? first : first == 0 ? 1 : current_first;
    int bottom = last > 0 ? last : last == 0 ? height : current_last;
    if (bottom < top || top <= 0 || bottom <= 0 || top > height || bottom > height ||
        bottom > ROW_LIMIT)
        return 0;

    if (first >= 0 || last >= 0) {
        rt_view_rows_set(top - 1, bottom - 1);
        if (rt_hooks().view_changed) rt_hooks().view_changed();
        else con_view_update();
        if (move_cursor) rt_move_cursor(top, 1, -1);
    }
    return top + (bottom << 16);
}

}  // namespace vq
