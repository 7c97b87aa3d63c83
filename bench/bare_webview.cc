// A bare WebKitGTK window that shows the application's page, as a yardstick for the start-up and
// memory of murv-updater: the same page files and window size, without the framework (no app
// origin server, bridge, policy or profile folder). The files are served from memory through a
// custom URI scheme. Like murv-updater with MURV_REPORT_LOAD set, it writes one line to the
// standard error stream when the page has loaded.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

#include "desktop/content_type.h"
#include "page/builtin_page_assets.h"

namespace {

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto* assets = static_cast<const murv::config::PageAssets*>(data);
  const std::string path = webkit_uri_scheme_request_get_path(request);
  const auto bytes = assets->get(path);
  if (!bytes) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  GInputStream* stream = g_memory_input_stream_new_from_data(
      bytes->data(), static_cast<gssize>(bytes->size()), nullptr);
  const std::string type(murv::desktop::content_type_for(path));
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(bytes->size()),
                                   type.c_str());
  g_object_unref(stream);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const murv::config::PageAssets assets = murv::page::builtin_page_assets();
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "bench", serve,
                                         const_cast<murv::config::PageAssets*>(&assets), nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Murv");
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_widget_set_size_request(view, 480, 400);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect(view, "load-changed",
                   G_CALLBACK(+[](WebKitWebView* web_view, WebKitLoadEvent event, gpointer) {
                     if (event == WEBKIT_LOAD_FINISHED) {
                       std::fprintf(stderr, "murv: page loaded in window bare: %s\n",
                                    webkit_web_view_get_uri(web_view));
                     }
                   }),
                   nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bench:///index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
