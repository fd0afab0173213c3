#pragma once
// The scenario functions of branches, save points, the curtain, movies, existence tests,
// snapshots and screen sizes; captures and clears of layers; the message font; skips; and the
// fades of sounds and voices. The movie player sits behind a small interface (there is no
// movie decoder, so its stand-in plays nothing and every movie ends at once).
namespace halvex::script {

class movie_player_t {
public:
    // Starts the movie file; false when it cannot be played.
    virtual bool play(const char* path) = 0;
    virtual bool playing() const = 0;
    virtual void stop() = 0;

protected:
    ~movie_player_t() = default;
};

// The part in use.
movie_player_t& movie_player();
// The caller keeps it alive; null puts the stand-in back.
void set_movie_player(movie_player_t* player);

// `_font`: the current message bank's font record, from the system font with the face given
// or from the start-up default when the face is empty; colour values keep their low byte.
void ScriptCmdFont(float size, int weight, bool italic, bool underline, bool strikeout, const char* face, int red,
                   int green, int blue);
// `_skip`: while replaying only counted as skipped time; otherwise the scenario's effects,
// the first active process below the scenario and the layers advance by the seconds at once
// and the waits end.
void ScriptCmdSkip(double seconds);
// `_curtain`: on a letterboxed canvas the bars close (on) or open over the seconds (0.5
// when negative); the mode indicator ends and the message skip stops unless it is kept.
void ScriptCmdCurtain(bool on, double seconds);
// `_capture`: the scene drawn once and copied (or the source layer's picture) into the layer,
// scaled; a positive interval refreshes it from the screen.
void ScriptCmdCapture(const char* layer, const char* source, int priority, double scale, double interval);

void install_stage_functions();

} // namespace halvex::script
