#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include "platform/dialog.h"

namespace {

// Answers the first open dialog with `response` once it is on screen, as a viewer would.
struct AutoAnswer {
    gint response;
    bool toggleMusic;
};

gboolean answerDialog(gpointer data) {
    const auto* answer = static_cast<const AutoAnswer*>(data);
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w != nullptr; w = w->next) {
        if (!GTK_IS_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
        if (answer->toggleMusic) {
            GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(w->data));
            GList* children = gtk_container_get_children(GTK_CONTAINER(content));
            for (GList* c = children; c != nullptr; c = c->next) {
                if (!GTK_IS_FRAME(c->data)) continue;
                GtkWidget* box = gtk_bin_get_child(GTK_BIN(c->data));
                GList* boxes = gtk_container_get_children(GTK_CONTAINER(box));
                GtkToggleButton* music = GTK_TOGGLE_BUTTON(boxes->data);
                gtk_toggle_button_set_active(music, !gtk_toggle_button_get_active(music));
                g_list_free(boxes);
            }
            g_list_free(children);
        }
        gtk_dialog_response(GTK_DIALOG(w->data), answer->response);
        g_list_free(windows);
        return G_SOURCE_REMOVE;
    }
    g_list_free(windows);
    return G_SOURCE_CONTINUE;
}

// The dialog's answer. A display the toolkit cannot open means the X server refused it a
// connection; the test then fails in the words SDL uses for the same refusal, which the test
// script recognises.
DialogResult runDialog(const StartupDialogView& view, StartupDialogChoice* choice) {
    const DialogResult result = runStartupDialog(view, choice);
    EXPECT_NE(result, DialogResult::Unavailable) << "GTK: x11 not available";
    return result;
}

StartupDialogView sampleView() {
    StartupDialogView view;
    view.title = "dialog test";
    view.labels = {" 1024 x 768  (4:3)", " 1280 x 720  (16:9)", " 1280 x 1024  (4:3)"};
    view.selected = 1;
    view.music = true;
    view.windowed = true;
    view.widescreen = false;
    view.splashImagePath = "/nonexistent/splash.jpg";  // shows an empty picture area
    return view;
}

TEST(StartupDialogView, OkReturnsWhatIsShown) {
    AutoAnswer answer{GTK_RESPONSE_OK, true};
    g_timeout_add(50, answerDialog, &answer);
    StartupDialogChoice choice;
    ASSERT_EQ(runDialog(sampleView(), &choice), DialogResult::Ok);
    EXPECT_EQ(choice.selected, 1);
    EXPECT_FALSE(choice.music);  // the viewer unchecked it
    EXPECT_TRUE(choice.windowed);
    EXPECT_FALSE(choice.widescreen);
}

TEST(StartupDialogView, CancelLeavesTheChoiceAlone) {
    AutoAnswer answer{GTK_RESPONSE_CANCEL, false};
    g_timeout_add(50, answerDialog, &answer);
    StartupDialogChoice choice;
    choice.selected = 7;
    EXPECT_EQ(runDialog(sampleView(), &choice), DialogResult::Cancel);
    EXPECT_EQ(choice.selected, 7);

    // Closing the window counts as Cancel too.
    AutoAnswer closed{GTK_RESPONSE_DELETE_EVENT, false};
    g_timeout_add(50, answerDialog, &closed);
    EXPECT_EQ(runDialog(sampleView(), &choice), DialogResult::Cancel);
}

TEST(StartupDialogView, EmptyListSelectsNothing) {
    AutoAnswer answer{GTK_RESPONSE_OK, false};
    g_timeout_add(50, answerDialog, &answer);
    StartupDialogView view = sampleView();
    view.labels.clear();
    view.selected = 0;  // out of range for an empty list: ignored
    StartupDialogChoice choice;
    ASSERT_EQ(runDialog(view, &choice), DialogResult::Ok);
    EXPECT_EQ(choice.selected, -1);
}

}  // namespace
