#pragma once
#include <QList>

class QWidget;

// What a checkout's next button does before its checks: the text left typed in an editor that is still
// open (shown, not yet confirmed with Enter) is committed as Enter commits it. The checks and the store
// then read what the user typed, and no commit lands behind them later (when the finish question takes
// the focus), clearing payments or changing a rate after the checks passed. Lists have no text to
// commit; the screen closes them itself. Answers false while one of the edits is still open after its
// commit, which is how an editor keeps a text it refused (it has said why): the checkout stops there.
bool ConfirmaEditorAbierto(const QList<QWidget*>& editores);
