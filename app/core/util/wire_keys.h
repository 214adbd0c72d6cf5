#pragma once

// The keys of the server's JSON that many requests and replies share, named once. A key that
// only one endpoint uses stays next to that endpoint's code.
//
//   ordered_json body{{wire::userId, id}};
//   if (json::isTrue(json::member(reply, wire::success))) ...

namespace wire {

inline constexpr char userId[] = "userId";
inline constexpr char user_id[] = "user_id";
inline constexpr char success[] = "success";
inline constexpr char message[] = "message";
inline constexpr char error[] = "error";
inline constexpr char auth_token[] = "auth_token";
inline constexpr char law_firm[] = "law_firm";
inline constexpr char email[] = "email";

} // namespace wire
